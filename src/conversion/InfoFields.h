#pragma once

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

// A field of a megabyte or more, as the chunk holds it (up to a NUL), never decoded whole.
struct LongInfoText {
    TagLib::ByteVector frameId;  // the ID3 frame that holds it: a text frame, or COMM
    TagLib::ByteVector bytes;
};

struct InfoFields {
    TagLib::PropertyMap
        properties;  // TITLE, ARTIST, ALBUM, COMMENT, DATE, GENRE, TRACKNUMBER, COPYRIGHT
    // The long title, artist, album, comment or copyright, by the same keys.
    std::map<TagLib::String, LongInfoText> longTexts;
    bool cutShort = false;  // a field ran past the chunk's or the file's end

    bool contains(const TagLib::String& key) const {
        return properties.contains(key) || longTexts.count(key);
    }
};

// The fields of a LIST/INFO chunk, from its data as the file holds it ("INFO" first), each
// decoded on its own, the long ones not at all.
InfoFields ReadInfoFields(const TagLib::ByteVector& list, qint64 declaredSize);

// A long field as an ID3 frame of the major version given (3 or 4), for the text TextOfFieldBytes
// would read: its very bytes where they are ASCII, or UTF-8 in v2.4; otherwise UTF-16, made
// piece by piece. A comment is one without a description in language "XXX", as TagLib makes one.
std::unique_ptr<EncodedFrame> LongInfoTextFrame(const LongInfoText& text, int version);
