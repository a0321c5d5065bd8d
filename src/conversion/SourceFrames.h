#pragma once

#include <QString>
#include <optional>

// The sample frames a source really holds, where that count is exact: uncompressed sound (PCM,
// float, A-law and mu-law in WAV, W64, RF64, AIFF, CAF and the like) and FLAC. A header that
// promises more than the file holds counts only what is there. Lossy sources (MP3, Ogg, Opus)
// have no exact count.
struct SourceLength {
    std::optional<qint64> frames;  // the exact count, where there is one
    QString uncheckable;           // why the sound library could not read the file at all
};

SourceLength ExactSourceFrames(const QString& path);
