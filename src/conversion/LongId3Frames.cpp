#include "conversion/LongId3Frames.h"

#include <taglib/id3v2synchdata.h>
#include <taglib/unknownframe.h>

#include <optional>
#include <set>

namespace {

using namespace TagLib;

constexpr unsigned int kHeader = 10;  // of the tag, and of each frame
// How far into a long frame its description may run.
constexpr unsigned int kDescriptionLimit = 64 * 1024;

struct RawFrame {
    unsigned int at;    // of its header, in the tag
    unsigned int size;  // of its fields
    ByteVector id;
};

bool isFrameId(const ByteVector& id) {
    if (id.size() != 4) {
        return false;
    }
    for (const char c : id) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// A size field; none where a v2.4 field is not synchsafe (TagLib then guesses at it).
std::optional<unsigned int> sizeField(const ByteVector& field, int version) {
    if (version == 3) {
        return field.toUInt(true);
    }
    for (const char c : field) {
        if (static_cast<unsigned char>(c) & 0x80) {
            return std::nullopt;
        }
    }
    return ID3v2::SynchData::toUInt(field);
}

// The tag's frames, in order, up to its padding; none when they cannot be framed as TagLib
// frames them.
std::optional<std::vector<RawFrame>> framesOf(const ByteVector& tag, int version) {
    const std::optional<unsigned int> tagSize = sizeField(tag.mid(6, 4), 4);
    if (!tagSize || kHeader + *tagSize > tag.size()) {
        return std::nullopt;
    }
    const unsigned int end = kHeader + *tagSize;
    std::vector<RawFrame> frames;
    for (unsigned int at = kHeader; at + kHeader <= end && tag[at] != '\0';) {
        const ByteVector id = tag.mid(at, 4);
        const std::optional<unsigned int> size = sizeField(tag.mid(at + 4, 4), version);
        // A frame of no size ends TagLib's reading of the tag, as a frame past its end does.
        if (!isFrameId(id) || !size || *size == 0 || *size > end - at - kHeader) {
            return std::nullopt;
        }
        frames.push_back({at, *size, id});
        at += kHeader + *size;
    }
    return frames;
}

// Where a comment's, lyrics' or user text's description starts in its fields; 0 for a frame
// without one.
unsigned int descriptionStart(const ByteVector& id) {
    return id == "COMM" || id == "USLT" ? 4 : id == "TXXX" ? 1 : 0;
}

// The text frames that TagLib reads and writes unchanged in v2.3 and v2.4: no date, genre or
// people list it turns into another form, no frame one of the versions lacks.
bool isPlainText(const ByteVector& id) {
    static const std::set<ByteVector> kIds = {
        "COMM", "USLT", "TXXX", "TIT1", "TIT2", "TIT3", "TALB", "TPE1", "TPE2",
        "TPE3", "TPE4", "TCOM", "TEXT", "TCOP", "TPUB", "TOAL", "TOPE", "TOLY",
        "TENC", "TSSE", "TOWN", "TRSN", "TRSO", "TSRC", "TMED", "TLAN", "TKEY"};
    return kIds.count(id) > 0;
}

// A long frame as its bytes, when nothing but its bytes says what it holds and its description,
// where it has one, ends early in it.
std::unique_ptr<EncodedFrame> encodedFrame(const ByteVector& tag, const RawFrame& raw,
                                           int version) {
    const char formatFlags = tag[raw.at + 9];
    if (raw.size < kLongField || formatFlags != 0 || !isPlainText(raw.id)) {
        return nullptr;
    }
    const ByteVector fields = tag.mid(raw.at + kHeader, raw.size);
    const auto encoding = static_cast<unsigned char>(fields[0]);
    if (encoding > (version == 4 ? 3 : 1)) {
        return nullptr;
    }
    String description;
    if (const unsigned int start = descriptionStart(raw.id)) {
        const unsigned int width = encoding == 1 || encoding == 2 ? 2 : 1;
        const unsigned int limit = std::min(raw.size, start + kDescriptionLimit);
        unsigned int at = start;
        while (at + width <= limit &&
               (fields[at] != '\0' || (width == 2 && fields[at + 1] != '\0'))) {
            at += width;
        }
        if (at + width > limit) {
            return nullptr;
        }
        description = String(fields.mid(start, at - start), static_cast<String::Type>(encoding));
    }
    return std::make_unique<EncodedFrame>(raw.id, ByteVector(), fields, description);
}

// An id no frame of the tag has, for the stand-ins.
ByteVector unusedId(const std::vector<RawFrame>& frames) {
    std::set<ByteVector> used;
    for (const RawFrame& frame : frames) {
        used.insert(frame.id);
    }
    for (const char c : ByteVector("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        const ByteVector id = ByteVector("ZZZ") + ByteVector(1, c);
        if (!used.count(id)) {
            return id;
        }
    }
    return {};
}

}  // namespace

LongId3Frames SetAsideLongFrames(const ByteVector& tag) {
    LongId3Frames aside{tag, {}, {}};
    if (tag.size() < kHeader || !tag.startsWith("ID3")) {
        return aside;
    }
    const int version = tag[3];
    const auto flags = static_cast<unsigned char>(tag[5]);
    constexpr unsigned char kUnsynchronised = 0x80, kExtendedHeader = 0x40, kFooter = 0x10;
    if ((version != 3 && version != 4) || (flags & (kUnsynchronised | kExtendedHeader | kFooter))) {
        return aside;
    }
    const std::optional<std::vector<RawFrame>> frames = framesOf(tag, version);
    if (!frames) {
        return aside;
    }
    std::vector<std::unique_ptr<EncodedFrame>> encoded;
    for (const RawFrame& raw : *frames) {
        encoded.push_back(encodedFrame(tag, raw, version));
    }
    const ByteVector standInId = unusedId(*frames);
    if (standInId.isEmpty() ||
        std::none_of(encoded.begin(), encoded.end(), [](const auto& frame) { return !!frame; })) {
        return aside;
    }
    ByteVector body;
    for (size_t i = 0; i < frames->size(); ++i) {
        const RawFrame& raw = (*frames)[i];
        if (!encoded[i]) {
            body.append(tag.mid(raw.at, kHeader + raw.size));
            continue;
        }
        // Four bytes of fields, its index: the same size field in v2.3 and v2.4.
        body.append(standInId + ByteVector::fromUInt(4, true) + ByteVector(2, '\0') +
                    ByteVector::fromUInt(static_cast<unsigned int>(aside.frames.size()), true));
        aside.frames.push_back(std::move(encoded[i]));
    }
    aside.standInId = standInId;
    aside.tag = tag.mid(0, 6) + ID3v2::SynchData::fromUInt(body.size()) + body;
    return aside;
}

void PutBackLongFrames(LongId3Frames& aside, OwnedFrames& frames) {
    if (aside.frames.empty()) {
        return;
    }
    for (auto& frame : frames) {
        const auto* standIn = dynamic_cast<const ID3v2::UnknownFrame*>(frame.get());
        if (!standIn || frame->frameID() != aside.standInId || standIn->data().size() != 4) {
            continue;
        }
        const unsigned int index = standIn->data().toUInt(true);
        if (index < aside.frames.size() && aside.frames[index]) {
            frame = std::move(aside.frames[index]);
        }
    }
    for (auto& left : aside.frames) {
        if (left) {
            frames.push_back(std::move(left));
        }
    }
    aside.frames.clear();
}
