#pragma once

#include <QString>

#include "conversion/PropertyFrames.h"

// Appends an "ID3 " chunk holding these frames, in this order, as an ID3v2 tag of the major
// version given (3 or 4), to the end of an AIFF file, and makes its FORM size count it. Each
// frame is written as TagLib renders it for that version; a picture's bytes go from the frame
// straight to the file, so a picture is never held twice. The space is reserved first: on a full
// disk nothing is written. Returns the empty text, or the system's reason why it failed (the
// file is then as it was).
QString AppendId3Chunk(const QString& aiff, const OwnedFrames& frames, int version);
