#pragma once

#include <taglib/tpropertymap.h>

#include <map>

#include "conversion/FieldText.h"

struct InfoFields {
    TagLib::PropertyMap
        properties;  // TITLE, ARTIST, ALBUM, COMMENT, DATE, GENRE, TRACKNUMBER, COPYRIGHT
    // The long title, artist, album, comment or copyright, by the same keys.
    std::map<TagLib::String, LongText> longTexts;
    bool cutShort = false;  // a field ran past the chunk's or the file's end

    bool contains(const TagLib::String& key) const {
        return properties.contains(key) || longTexts.count(key);
    }
};

// The fields of a LIST/INFO chunk, from its data as the file holds it ("INFO" first), each
// decoded on its own, the long ones not at all.
InfoFields ReadInfoFields(const TagLib::ByteVector& list, qint64 declaredSize);
