#pragma once

#include <taglib/tpropertymap.h>

#include <QByteArray>
#include <QString>

// A field's bytes as text, as the program that wrote it meant them: UTF-8 where the bytes are
// valid UTF-8, otherwise Windows-1252 (what Windows recorders and older editors write; a
// superset of Latin-1). Ends at the first NUL.
QString TextOfFieldBytes(QByteArray bytes);

struct InfoFields {
    TagLib::PropertyMap
        properties;         // TITLE, ARTIST, ALBUM, COMMENT, DATE, GENRE, TRACKNUMBER, COPYRIGHT
    bool cutShort = false;  // a field ran past the chunk's or the file's end
};

// The fields of a LIST/INFO chunk, from its data as the file holds it ("INFO" first), each
// decoded on its own.
InfoFields ReadInfoFields(const QByteArray& list, qint64 declaredSize);
