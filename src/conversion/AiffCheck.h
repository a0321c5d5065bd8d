#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "conversion/RiffChunks.h"

// A result as its headers describe it. It is whole when it begins with a FORM chunk of type AIFF
// or AIFC whose size describes the whole file, its chunks fit in it, and it holds a COMM chunk and
// a sound data chunk with every sample frame that COMM announces. As AIFF readers do, a FORM size
// that is off by the pad byte after an odd-sized last chunk is taken (sox leaves out the pad
// byte it writes after an odd count of 8-bit mono frames); a file cut anywhere else is not. A
// result over 4 GB cannot be described by the 32-bit FORM size and is refused.
struct AiffCheck {
    QString problem;           // why it is not a whole AIFF file; empty when it is one
    qint64 frames = 0;         // the sample frames it holds, when whole
    bool formSizeOff = false;  // whole, but its FORM size counts a pad byte wrongly
};

// Reads only the headers, a few small reads whatever the file's size.
AiffCheck CheckAiff(const QString& path);

// The first chunk of an AIFF or AIFC file named by one of the ids given (a source's "ID3 "
// chunk, say), its sizes as RiffChunk gives a chunk's; none when the file is no AIFF file or
// holds no such chunk before its end. A pad byte is skipped as TagLib skips it.
std::optional<RiffChunk> FindAiffChunk(const QString& path, const QList<QByteArray>& ids);

// Sets the FORM size to the file's real length, so that no reader meets the wrong one. Returns
// the empty text, or the system's reason why it could not be written.
QString SetFormSize(const QString& path);
