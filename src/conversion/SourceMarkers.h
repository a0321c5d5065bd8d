#pragma once

#include <QList>
#include <QString>
#include <optional>

// A source's cue points and sampler data, as libsndfile reads them (a WAV's "cue " chunk with
// its LIST/adtl labels, its "smpl" chunk; an AIFF's MARK and INST).
struct SourceMarkers {
    struct Cue {
        qint64 frame = 0;  // where it sits, in sample frames
        QString label;     // empty where the source names it not
    };
    struct Loop {
        enum class Mode { Forward, PingPong, Backward } mode = Mode::Forward;
        qint64 begin = 0;  // its first frame
        qint64 end = 0;    // the frame after its last one
    };
    struct Instrument {
        int baseNote = 60;
        int detuneCents = 0;  // as the source states it, 0..99 for a WAV's pitch fraction
        int lowNote = 0;
        int highNote = 127;
        int lowVelocity = 1;
        int highVelocity = 127;
        int gainDb = 0;
        QList<Loop> loops;
    };
    QList<Cue> cues;
    std::optional<Instrument> instrument;  // where the source has sampler data
};

// Reads them; a file libsndfile cannot open has none.
SourceMarkers ReadSourceMarkers(const QString& source);
