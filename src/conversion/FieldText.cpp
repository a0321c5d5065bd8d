#include "conversion/FieldText.h"

#include <QStringDecoder>
#include <QUtf8StringView>
#include <algorithm>
#include <cstring>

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

// Whether every byte is below the one given.
bool allBelow(QByteArrayView bytes, unsigned char limit) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [limit](char c) { return static_cast<unsigned char>(c) < limit; });
}

// Whether a byte lies in Windows-1252's 0x80-0x9F, where Latin-1 has control characters.
bool holdsWindowsOnly(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0;
    });
}

QByteArrayView viewOf(const TagLib::ByteVector& bytes) {
    return QByteArrayView(bytes.data(), bytes.size());
}

// The text in Latin-1, or in UTF-16 with its byte order mark, made a piece at a time into a
// buffer of the most it can take (a unit for each byte), which never grows.
TagLib::ByteVector reencoded(QByteArrayView bytes, bool latin1) {
    constexpr qsizetype kPiece = 64 * 1024;
    const bool utf8 = isUtf8(bytes);
    const qsizetype unit = latin1 ? 1 : 2;
    QStringDecoder decoder(QStringDecoder::Utf8);  // keeping what a piece ends in the middle of
    TagLib::ByteVector out(static_cast<unsigned int>(unit * (bytes.size() + 1)), '\0');
    char* end = out.data();
    if (!latin1) {
        const char16_t bom = 0xFEFF;  // in this machine's order, as the units after it
        std::memcpy(end, &bom, 2);
        end += 2;
    }
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        const QByteArrayView piece = bytes.sliced(at, std::min(kPiece, bytes.size() - at));
        const QString text = utf8 ? QString(decoder.decode(piece)) : fromWindows1252(piece);
        if (latin1) {
            const QByteArray encoded = text.toLatin1();
            std::memcpy(end, encoded.constData(), static_cast<size_t>(encoded.size()));
        } else {
            std::memcpy(end, text.utf16(), static_cast<size_t>(text.size()) * 2);
        }
        end += text.size() * unit;
    }
    out.resize(static_cast<unsigned int>(end - out.data()));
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
    if (bytes.size() >= kLargestTag) {
        return nullptr;
    }
    const bool utf8 = isUtf8(bytes);
    char encoding = 0;  // Latin-1
    TagLib::ByteVector body;
    if (utf8 ? allBelow(bytes, 0x80) : !holdsWindowsOnly(bytes)) {
        body = text.bytes;  // Latin-1 as it stands
    } else if (utf8 && version == 4) {
        encoding = 3;
        body = text.bytes;
    } else if (utf8 && allBelow(bytes, 0xC4)) {
        body = reencoded(bytes, true);  // nothing past U+00FF: two bytes at most a character
    } else if (bytes.size() < kLargestTag / 2) {
        encoding = 1;
        body = reencoded(bytes, false);
    } else {
        return nullptr;
    }
    TagLib::ByteVector head(1, encoding);
    if (text.frameId == "COMM" || text.frameId == "USLT") {
        // The language, and the description with its terminator, in the text's encoding.
        head.append("XXX");
        if (encoding == 1) {
            head.append(reencoded(viewOf(text.description), false));
            head.append(TagLib::ByteVector(2, '\0'));
        } else {
            head.append(text.description);
            head.append('\0');
        }
    }
    return std::make_unique<EncodedFrame>(text.frameId, head, body,
                                          TagLib::String(text.description, TagLib::String::Latin1));
}
