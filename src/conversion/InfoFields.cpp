/*
 * Walks the sub-chunks of a LIST/INFO chunk after its "INFO" type, each a four-byte id, a
 * little-endian size and data padded to an even length. A known id fills its key only when the key
 * is still free, so fields already given win over these. A long field that can become a frame is
 * kept as its bytes up to its first NUL, and each other field is decoded.
 */
#include "conversion/InfoFields.h"

#include <cstring>

bool ReadInfoFields(const TagLib::ByteVector& list, qint64 declaredSize, PlainFields& into) {
    struct Field {
        const char* id;
        const char* key;
        const char* longFrame;  // the frame a long text goes into; none for fields kept short
    };
    // IPRT and ITRK both give TRACKNUMBER: whichever comes first fills it, and contains() then
    // skips the other.
    static const Field kFields[] = {
        {"INAM", "TITLE", "TIT2"},        {"IART", "ARTIST", "TPE1"},
        {"IPRD", "ALBUM", "TALB"},        {"ICMT", "COMMENT", "COMM"},
        {"ICRD", "DATE", nullptr},        {"IGNR", "GENRE", nullptr},
        {"IPRT", "TRACKNUMBER", nullptr}, {"ITRK", "TRACKNUMBER", nullptr},
        {"ICOP", "COPYRIGHT", "TCOP"}};
    // A list shorter than the declared size means the file ended inside the chunk.
    bool cutShort = qint64(list.size()) < declaredSize;
    for (qint64 at = 4; at + 8 <= qint64(list.size());) {
        const TagLib::ByteVector id = list.mid(static_cast<unsigned int>(at), 4);
        const qint64 size = list.toUInt(static_cast<unsigned int>(at + 4), false);
        if (at + 8 + size > qint64(list.size())) {
            cutShort = true;
            break;
        }
        const TagLib::ByteVector bytes =
            list.mid(static_cast<unsigned int>(at + 8), static_cast<unsigned int>(size));
        for (const Field& field : kFields) {
            if (id != field.id || into.contains(field.key)) {
                continue;
            }
            // DATE, GENRE and TRACKNUMBER have no long frame, so they are decoded whatever their
            // size.
            if (field.longFrame && bytes.size() >= kLongField) {
                const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
                const auto length = static_cast<unsigned int>(
                    nul ? static_cast<const char*>(nul) - bytes.data() : bytes.size());
                if (length > 0) {
                    into.longTexts[field.key] = {field.longFrame, bytes.mid(0, length), {}};
                }
                continue;
            }
            const QString text = TextOfFieldBytes(QByteArray(bytes.data(), bytes.size()));
            if (!text.isEmpty()) {
                into.properties.insert(field.key, TagLib::StringList(TagLib::String(
                                                      text.toStdString(), TagLib::String::UTF8)));
            }
        }
        // The pad byte after odd data: a size of 5 moves on 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return cutShort;
}
