#include "conversion/FieldText.h"

#include <QStringDecoder>
#include <QUtf8StringView>
#include <algorithm>

namespace {

// Windows-1252's characters at 0x80-0x9F, where Latin-1 has control characters; the five it
// leaves undefined stay as Latin-1 has them.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += QChar(byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : char16_t(byte));
    }
    return text;
}

bool isUtf8(QByteArrayView bytes) {
    return QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8();
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QByteArrayView viewOf(const TagLib::ByteVector& bytes) {
    return QByteArrayView(bytes.data(), bytes.size());
}

// The text in UTF-16 with its byte order mark, a piece at a time: never held as UTF-16 and as
// anything else but its bytes at once.
TagLib::ByteVector utf16(QByteArrayView bytes) {
    constexpr qsizetype kPiece = 64 * 1024;
    const bool utf8 = isUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8);  // keeping what a piece ends in the middle of
    TagLib::ByteVector out;
    const char16_t bom = 0xFEFF;  // in this machine's order, as the units after it
    out.append(TagLib::ByteVector(reinterpret_cast<const char*>(&bom), 2));
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        const QByteArrayView piece = bytes.sliced(at, std::min(kPiece, bytes.size() - at));
        const QString text = utf8 ? QString(decoder.decode(piece)) : fromWindows1252(piece);
        out.append(TagLib::ByteVector(reinterpret_cast<const char*>(text.utf16()),
                                      static_cast<unsigned int>(text.size() * 2)));
    }
    return out;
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

std::unique_ptr<EncodedFrame> LongTextFrame(const LongText& text, int version) {
    const QByteArrayView bytes = viewOf(text.bytes);
    char encoding = 1;  // UTF-16
    TagLib::ByteVector body;
    if (isAscii(bytes)) {
        encoding = 0;
        body = text.bytes;
    } else if (version == 4 && isUtf8(bytes)) {
        encoding = 3;
        body = text.bytes;
    } else {
        body = utf16(bytes);
    }
    TagLib::ByteVector head(1, encoding);
    if (text.frameId == "COMM" || text.frameId == "USLT") {
        // The language, and the empty description with its terminator.
        head.append(encoding == 1 ? TagLib::ByteVector("XXX\xFF\xFE\0\0", 7)
                                  : TagLib::ByteVector("XXX\0", 4));
    }
    return std::make_unique<EncodedFrame>(text.frameId, head, body, TagLib::String());
}
