#pragma once

#include <QString>

// Cuts a whole AIFF result, whose sound data chunk is its last chunk, to its first frames sample
// frames: its COMM chunk, its sound chunk and its FORM size say so, and the file ends there.
// Returns the empty text, or why it could not.
QString TrimAiffFrames(const QString& path, qint64 frames);
