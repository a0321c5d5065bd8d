#include "conversion/InfoFields.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {

// Windows-1252's characters at 0x80-0x9F, where Latin-1 has control characters; the five it
// leaves undefined stay as Latin-1 has them.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += QChar(byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t(byte));
    }
    return text;
}

}  // namespace

QString TextOfFieldBytes(QByteArray bytes) {
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        bytes.truncate(nul);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

InfoFields ReadInfoFields(const QByteArray& list, qint64 declaredSize) {
    static const std::pair<const char*, const char*> kFields[] = {
        {"INAM", "TITLE"},       {"IART", "ARTIST"},      {"IPRD", "ALBUM"},
        {"ICMT", "COMMENT"},     {"ICRD", "DATE"},        {"IGNR", "GENRE"},
        {"IPRT", "TRACKNUMBER"}, {"ITRK", "TRACKNUMBER"}, {"ICOP", "COPYRIGHT"}};
    InfoFields found;
    found.cutShort = list.size() < declaredSize;
    for (qsizetype at = 4; at + 8 <= list.size();) {
        const QByteArray id = list.mid(at, 4);
        const qint64 size = qFromLittleEndian<quint32>(list.constData() + at + 4);
        if (at + 8 + size > list.size()) {
            found.cutShort = true;
            break;
        }
        const QString text = TextOfFieldBytes(list.mid(at + 8, size));
        for (const auto& [field, key] : kFields) {
            if (id == field && !text.isEmpty() && !found.properties.contains(key)) {
                found.properties.insert(key, TagLib::StringList(TagLib::String(
                                                 text.toStdString(), TagLib::String::UTF8)));
            }
        }
        at += 8 + size + (size & 1);
    }
    return found;
}
