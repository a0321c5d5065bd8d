#pragma once

#include <QString>
#include <QStringList>

#include "conversion/PropertyFrames.h"

// A frame's four-letter id, as the warnings name it.
QString FrameName(const TagLib::ID3v2::Frame& frame);

// Appends an "ID3 " chunk holding these frames, in this order, as an ID3v2 tag of the major
// version given (3 or 4), to the end of an AIFF file, and makes its FORM size count it. Each
// frame is written as TagLib renders it for that version; a picture's bytes, and an encoded
// frame's body, go from the frame straight to the file, so they are never held twice. The space is
// reserved first: on a full disk nothing is written.
struct Id3ChunkWritten {
    QStringList notWritten;  // frames, or the whole tag, left out of it, each with the reason
    QString failure;         // the system's reason why it could not be written (the file is
                             // then as it was); empty when it was
};
Id3ChunkWritten AppendId3Chunk(const QString& aiff, const OwnedFrames& frames, int version);
