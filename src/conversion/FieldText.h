#pragma once

#include <taglib/tbytevector.h>
#include <taglib/tpropertymap.h>

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>

#include "conversion/EncodedFrame.h"

// A field's bytes as text, as the program that wrote it meant them: UTF-8 where the bytes are
// valid UTF-8, otherwise Windows-1252 (what Windows recorders and older editors write; a
// superset of Latin-1). Ends at the first NUL.
QString TextOfFieldBytes(QByteArray bytes);

// A text field of a megabyte or more, as its source holds it, never decoded whole.
struct LongText {
    TagLib::ByteVector frameId;  // the ID3 frame that holds it: a text frame, COMM or USLT
    TagLib::ByteVector bytes;
    TagLib::ByteVector description;  // of a COMM or USLT, in ASCII, as TagLib names the field
};

// A source's plain tag fields (LIST/INFO, Vorbis comments, APE items): each short one decoded,
// each long one as its bytes, by the same keys ("TITLE", "COMMENT"...).
struct PlainFields {
    TagLib::PropertyMap properties;
    std::map<TagLib::String, LongText> longTexts;

    bool contains(const TagLib::String& key) const {
        return properties.contains(key) || longTexts.count(key) > 0;
    }
};

// A long text as an ID3 frame of the major version given (3 or 4), for the text TextOfFieldBytes
// would read: its very bytes where they are Latin-1 as they stand (ASCII, or Windows-1252 without
// its characters at 0x80-0x9F), or UTF-8 in v2.4; otherwise Latin-1 where every character has a
// place in it, else UTF-16, made piece by piece. A comment or lyrics is in language "XXX" with
// its description, as TagLib makes one. None when the text would be more than an ID3 tag can
// hold.
std::unique_ptr<EncodedFrame> LongTextFrame(const LongText& text, int version);
