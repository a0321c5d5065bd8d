#pragma once

#include <taglib/tbytevector.h>

#include <memory>
#include <vector>

#include "conversion/EncodedFrame.h"
#include "conversion/PropertyFrames.h"

// The text frames of kLongField bytes or more in an ID3v2.3 or v2.4 tag, set aside before TagLib
// reads the tag and carried as the source's bytes (see EncodedFrame), for the result keeps the
// source tag's version. Each leaves a small stand-in frame in its place, so that the tag's order
// is kept.

struct LongId3Frames {
    TagLib::ByteVector tag;        // the tag for TagLib to read: the source's, or with stand-ins
    TagLib::ByteVector standInId;  // an id the source's tag does not use
    std::vector<std::unique_ptr<EncodedFrame>> frames;  // in the order of their stand-ins
};

// Sets the long frames aside where nothing but their bytes says what they hold: the tag is not
// unsynchronised as a whole and has neither an extended header nor a footer, its frames are
// framed as TagLib reads them, and a long frame is a text frame of the same form in v2.3 and v2.4
// (a title, an artist, a comment, lyrics, a user text...), neither compressed, encrypted, grouped
// nor unsynchronised, its text in an encoding of the tag's version. Otherwise, and when there is
// no long frame, the tag is left as it is, for TagLib to read whole.
LongId3Frames SetAsideLongFrames(const TagLib::ByteVector& tag);

// Puts each long frame in its stand-in's place among the frames TagLib read from the tag; one
// whose stand-in did not come back goes at the end rather than being lost.
void PutBackLongFrames(LongId3Frames& aside, OwnedFrames& frames);
