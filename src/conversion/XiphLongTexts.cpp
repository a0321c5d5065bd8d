#include "conversion/XiphLongTexts.h"

#include <QFile>
#include <algorithm>
#include <limits>

namespace {

using namespace TagLib;

// The frames the long texts go into, by their Vorbis comment names.
const ByteVector* frameForLong(const ByteVector& key) {
    static const std::map<ByteVector, ByteVector> kFrames = {
        {"TITLE", "TIT2"},   {"ARTIST", "TPE1"},    {"ALBUM", "TALB"},
        {"COMMENT", "COMM"}, {"COPYRIGHT", "TCOP"}, {"LYRICS", "USLT"}};
    const auto found = kFrames.find(key);
    return found == kFrames.end() ? nullptr : &found->second;
}

ByteVector upper(ByteVector key) {
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

// The comment's long texts set aside, the rest for TagLib to read; false when there is none
// or the comment cannot be walked (a length past its end, a long text named twice).
bool setAsideLongTexts(const ByteVector& comment, XiphTags& into) {
    const auto le32 = [&](unsigned int at) { return comment.toUInt(at, false); };
    if (comment.size() < 8 || le32(0) > comment.size() - 8) {
        return false;
    }
    unsigned int at = 4 + le32(0);
    const ByteVector vendor = comment.mid(0, at);
    const unsigned int count = le32(at);
    at += 4;
    ByteVector kept;
    unsigned int keptCount = 0;
    for (unsigned int i = 0; i < count; ++i) {
        if (at + 4 > comment.size() || le32(at) > comment.size() - at - 4) {
            return false;
        }
        const unsigned int length = le32(at);
        const ByteVector field = comment.mid(at + 4, length);
        const int equals = field.find("=");
        const ByteVector key = equals > 0 ? upper(field.mid(0, equals)) : ByteVector();
        const ByteVector* frame = frameForLong(key);
        if (frame && length - equals - 1 >= kLongField) {
            const String name(key, String::Latin1);
            if (into.fields.longTexts.count(name)) {
                return false;
            }
            // TagLib names lyrics by their key, and a comment not at all.
            into.fields.longTexts[name] = {*frame, field.mid(equals + 1),
                                           key == "LYRICS" ? key : ByteVector()};
        } else {
            kept.append(comment.mid(at, 4 + length));
            ++keptCount;
        }
        at += 4 + length;
    }
    if (into.fields.longTexts.empty()) {
        return false;
    }
    into.comment =
        std::make_unique<Ogg::XiphComment>(vendor + ByteVector::fromUInt(keptCount, false) + kept);
    PlainFields& fields = into.fields;
    fields.properties = into.comment->properties();
    // A long text named again among the short fields: its values are TagLib's to join.
    return std::none_of(fields.longTexts.begin(), fields.longTexts.end(),
                        [&](const auto& long_) { return fields.properties.contains(long_.first); });
}

// A FLAC file's metadata blocks: the Vorbis comment, with the pictures read when it holds a long
// text. A FLAC stream preceded by an ID3 tag is left to TagLib.
std::optional<XiphTags> readFlac(QFile& file) {
    enum : int { kVorbisComment = 4, kPicture = 6 };
    XiphTags tags;
    tags.flac = true;
    std::vector<std::pair<qint64, unsigned int>> pictureBlocks;
    ByteVector comment;
    for (qint64 at = 4;;) {
        char header[4];
        if (!file.seek(at) || file.read(header, 4) != 4) {
            return std::nullopt;
        }
        const int type = header[0] & 0x7F;
        const unsigned int length = ByteVector(header + 1, 3).toUInt(0, 3, true);
        if (type == kVorbisComment && comment.isEmpty()) {
            comment = ByteVector(length, '\0');
            if (file.read(comment.data(), length) != length) {
                return std::nullopt;
            }
        } else if (type == kPicture) {
            pictureBlocks.emplace_back(at + 4, length);
        }
        at += 4 + length;
        if (header[0] & 0x80) {
            break;  // the last block
        }
    }
    if (!setAsideLongTexts(comment, tags)) {
        return std::nullopt;
    }
    for (const auto& [at, length] : pictureBlocks) {
        ByteVector block(length, '\0');
        auto picture = std::make_unique<FLAC::Picture>();
        if (file.seek(at) && file.read(block.data(), length) == length && picture->parse(block)) {
            tags.flacPictures.push_back(std::move(picture));
        }
    }
    return tags;
}

// Where each of an Ogg stream's first two packets lies: the identification header and the
// comment header, as spans of page data.
struct OggHeaders {
    QByteArray identification;                       // its first bytes, enough to name the codec
    std::vector<std::pair<qint64, qint64>> comment;  // offset and length in the file
    qint64 commentSize = 0;
};

// The pages of the first logical stream, up to the end of its second packet; none when the file
// ends before it or a page is not one. Only the pages' headers are read here: TagLib's own
// reading appends page after page and held up to two and a half times a long comment.
std::optional<OggHeaders> oggHeaders(QFile& file) {
    OggHeaders found;
    int packet = 0;
    std::optional<QByteArray> serial;
    for (qint64 at = 0; packet < 2;) {
        QByteArray header(27, '\0');
        if (!file.seek(at) || file.read(header.data(), 27) != 27 || !header.startsWith("OggS")) {
            return std::nullopt;
        }
        const int segments = static_cast<unsigned char>(header[26]);
        QByteArray lacing(segments, '\0');
        if (file.read(lacing.data(), segments) != segments) {
            return std::nullopt;
        }
        qint64 data = at + 27 + segments;
        qint64 pageSize = 0;
        for (const char value : lacing) {
            pageSize += static_cast<unsigned char>(value);
        }
        at = data + pageSize;
        if (serial && header.mid(14, 4) != *serial) {
            continue;  // a page of another stream
        }
        serial = header.mid(14, 4);
        for (const char c : lacing) {
            const int value = static_cast<unsigned char>(c);
            if (packet == 0 && found.identification.isEmpty()) {
                QByteArray head(std::min(value, 8), '\0');
                if (!file.seek(data) || file.read(head.data(), head.size()) != head.size()) {
                    return std::nullopt;
                }
                found.identification = head;
            } else if (packet == 1 && value > 0) {
                if (!found.comment.empty() &&
                    found.comment.back().first + found.comment.back().second == data) {
                    found.comment.back().second += value;
                } else {
                    found.comment.emplace_back(data, value);
                }
                found.commentSize += value;
            }
            data += value;
            if (value < 255 && ++packet == 2) {
                break;
            }
        }
    }
    return found;
}

// An Ogg Vorbis file's comment header, after its marker, read into one buffer of its size.
// (sox reads no other Ogg stream.)
std::optional<XiphTags> readOgg(QFile& file) {
    const std::optional<OggHeaders> headers = oggHeaders(file);
    if (!headers || headers->commentSize > std::numeric_limits<unsigned int>::max()) {
        return std::nullopt;
    }
    if (!headers->identification.startsWith("\x01vorbis")) {
        return std::nullopt;
    }
    constexpr unsigned int kMarker = 7;  // "\x03vorbis"
    ByteVector comment(static_cast<unsigned int>(headers->commentSize), '\0');
    char* into = comment.data();
    for (const auto& [at, length] : headers->comment) {
        if (!file.seek(at) || file.read(into, length) != length) {
            return std::nullopt;
        }
        into += length;
    }
    XiphTags tags;
    if (!comment.startsWith("\x03vorbis") || !setAsideLongTexts(comment.mid(kMarker), tags)) {
        return std::nullopt;
    }
    return tags;
}

}  // namespace

List<FLAC::Picture*> XiphTags::pictures() const {
    List<FLAC::Picture*> all;
    if (!flac) {
        return comment->pictureList();
    }
    for (const auto& picture : flacPictures) {
        all.append(picture.get());
    }
    return all;
}

std::optional<XiphTags> ReadXiphWithLongTexts(const QString& path) {
    QFile file(path);
    char magic[4];
    if (!file.open(QIODevice::ReadOnly) || file.read(magic, 4) != 4) {
        return std::nullopt;
    }
    if (QByteArrayView(magic, 4) == "fLaC") {
        return readFlac(file);
    }
    if (QByteArrayView(magic, 4) == "OggS") {
        return readOgg(file);
    }
    return std::nullopt;
}
