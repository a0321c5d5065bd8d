#pragma once

#include <QString>

// A result as its headers describe it. It is whole when it begins with a FORM chunk of type AIFF
// or AIFC whose size describes the whole file, its chunks fit in it, and it holds a COMM chunk and
// a sound data chunk with every sample frame that COMM announces. A result over 4 GB cannot be
// described by the 32-bit FORM size and is refused.
struct AiffCheck {
    QString problem;    // why it is not a whole AIFF file; empty when it is one
    qint64 frames = 0;  // the sample frames it holds, when whole
};

// Reads only the headers, a few small reads whatever the file's size.
AiffCheck CheckAiff(const QString& path);
