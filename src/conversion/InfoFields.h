#pragma once

#include "conversion/FieldText.h"

// Adds the fields of a LIST/INFO chunk, from its data as the file holds it ("INFO" first), to
// those given where they have none of the same key: TITLE, ARTIST, ALBUM, COMMENT, DATE, GENRE,
// TRACKNUMBER and COPYRIGHT, each decoded on its own, the long title, artist, album, comment or
// copyright not at all. Whether a field ran past the chunk's or the file's end.
bool ReadInfoFields(const TagLib::ByteVector& list, qint64 declaredSize, PlainFields& into);
