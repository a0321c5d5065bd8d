#include "conversion/TagCarry.h"

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unknownframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/xiphcomment.h>

#include <QFile>
#include <optional>
#include <set>

#include "conversion/AiffCheck.h"
#include "conversion/Id3Chunk.h"
#include "conversion/InfoFields.h"
#include "conversion/LongId3Frames.h"
#include "conversion/PropertyFrames.h"
#include "conversion/RiffChunks.h"
#include "conversion/XiphLongTexts.h"
#include "paths/PathHelpers.h"

namespace {

using namespace TagLib;

const QString kNotCarried = QStringLiteral("its tags could not be carried over: ");

// What the source holds, gathered before anything is written.
struct SourceTags {
    OwnedFrames id3;     // the frames of its ID3 tag, taken out of it, in its order
    int version = 3;     // of the result's tag
    PlainFields fields;  // LIST/INFO, Vorbis comments, APE items
    OwnedFrames cover;
    QStringList warnings;
};

// An ID3v2 tag held in memory, as TagLib reads one from a file.
class Id3Bytes : public File {
public:
    explicit Id3Bytes(IOStream* stream) : File(stream) {}
    Tag* tag() const override { return nullptr; }
    AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

// A frame's header (its flags), which TagLib shows only to frame classes.
class FrameHeader : public ID3v2::Frame {
public:
    static ID3v2::Frame::Header* of(const ID3v2::Frame& frame) {
        return (frame.*(&FrameHeader::header))();
    }
};

// Takes every frame out of the tag, as it was parsed: its text, picture or data is the source's
// whatever unsynchronisation it was stored with. A frame TagLib could not decode is left out.
void takeFrames(ID3v2::Tag& tag, SourceTags& into) {
    const int major = static_cast<int>(tag.header()->majorVersion());
    into.version = major >= 4 ? 4 : 3;
    // A copy of the list: the tag's own changes as frames leave it.
    const std::vector<ID3v2::Frame*> frames(tag.frameList().begin(), tag.frameList().end());
    for (ID3v2::Frame* frame : frames) {
        tag.removeFrame(frame, false);
        std::unique_ptr<ID3v2::Frame> owned(frame);
        if (FrameHeader::of(*frame)->encryption()) {
            into.warnings << QStringLiteral("its tag frame \"%1\" is encrypted and was not kept")
                                 .arg(FrameName(*frame));
        } else if (FrameHeader::of(*frame)->compression() &&
                   dynamic_cast<const ID3v2::UnknownFrame*>(frame)) {
            into.warnings << QStringLiteral(
                                 "its tag frame \"%1\" could not be uncompressed and "
                                 "was not kept")
                                 .arg(FrameName(*frame));
        } else {
            // Kept as it is, not discarded for the tag being another file's now.
            FrameHeader::of(*frame)->setTagAlterPreservation(false);
            into.id3.push_back(std::move(owned));
        }
    }
}

// A chunk's bytes as far as the file holds them; none, and the reason said, when they cannot be
// read.
std::optional<ByteVector> readChunk(const QString& path, const RiffChunk& chunk, SourceTags& into) {
    QFile file(path);
    ByteVector bytes(static_cast<unsigned int>(chunk.available));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(chunk.offset) ||
        file.read(bytes.data(), chunk.available) != chunk.available) {
        into.warnings << kNotCarried +
                             QStringLiteral("its %1 chunk could not be read (%2)")
                                 .arg(QString::fromLatin1(chunk.id).trimmed(), file.errorString());
        return std::nullopt;
    }
    return bytes;
}

// A WAV's "id3 " chunk or an AIFF file's "ID3 " chunk, read as TagLib reads an ID3v2 tag at the
// start of a file, its long frames set aside and carried as they are.
void readId3Chunk(const QString& path, const RiffChunk& chunk, SourceTags& into) {
    const std::optional<ByteVector> bytes = readChunk(path, chunk, into);
    if (!bytes) {
        return;
    }
    LongId3Frames aside = SetAsideLongFrames(*bytes);
    if (chunk.available < chunk.declared) {
        into.warnings << kNotCarried + QStringLiteral("its id3 chunk is cut short");
    }
    ByteVectorStream stream(aside.tag);
    aside.tag = ByteVector();  // the stream shares the bytes; the frames share them in turn
    Id3Bytes held(&stream);
    ID3v2::Tag tag(&held, 0);
    if (!tag.header()->majorVersion() || tag.header()->tagSize() == 0) {
        into.warnings << kNotCarried + QStringLiteral("its id3 chunk holds no ID3 tag");
        return;
    }
    if (chunk.available == chunk.declared && tag.header()->completeTagSize() > chunk.available) {
        into.warnings << kNotCarried + QStringLiteral(
                                           "its ID3 tag is larger than its id3 chunk: the frames "
                                           "past the chunk's end were not read");
    }
    takeFrames(tag, into);
    PutBackLongFrames(aside, into.id3);
}

void readWav(const QString& path, const RiffLayout& layout, SourceTags& into) {
    for (const RiffChunk& chunk : layout.chunks) {
        if (chunk.id == "id3 " || chunk.id == "ID3 ") {
            if (into.id3.empty()) {
                readId3Chunk(path, chunk, into);
            }
        } else if (chunk.id == "LIST" && chunk.listType == "INFO") {
            const std::optional<ByteVector> list = readChunk(path, chunk, into);
            if (!list) {
                continue;
            }
            if (ReadInfoFields(*list, chunk.declared, into.fields)) {
                into.warnings << kNotCarried + QStringLiteral("its LIST/INFO chunk is cut short");
            }
        }
    }
}

// The front cover, or the first picture where none is marked as the front cover.
const FLAC::Picture* coverOf(const List<FLAC::Picture*>& pictures) {
    for (const FLAC::Picture* picture : pictures) {
        if (picture->type() == FLAC::Picture::FrontCover) {
            return picture;
        }
    }
    return pictures.isEmpty() ? nullptr : pictures.front();
}

void takeCover(const FLAC::Picture* cover, SourceTags& into) {
    if (!cover) {
        return;
    }
    auto picture = std::make_unique<ID3v2::AttachedPictureFrame>();
    picture->setMimeType(cover->mimeType());
    picture->setType(static_cast<ID3v2::AttachedPictureFrame::Type>(cover->type()));
    picture->setDescription(cover->description());
    picture->setPicture(cover->data());
    into.cover.push_back(std::move(picture));
}

void readOther(File* file, SourceTags& into) {
    if (auto* aiff = dynamic_cast<RIFF::AIFF::File*>(file); aiff && aiff->hasID3v2Tag()) {
        takeFrames(*aiff->tag(), into);  // an ID3 chunk only TagLib found
    } else if (auto* mpeg = dynamic_cast<MPEG::File*>(file); mpeg && mpeg->hasID3v2Tag()) {
        takeFrames(*mpeg->ID3v2Tag(), into);
    } else {
        into.fields.properties = file->properties();
        if (auto* flac = dynamic_cast<FLAC::File*>(file)) {
            takeCover(coverOf(flac->pictureList()), into);
        } else if (auto* xiph = dynamic_cast<Ogg::XiphComment*>(file->tag())) {
            takeCover(coverOf(xiph->pictureList()), into);
        }
    }
}

// The field a frame holds: its id, and for comments, lyrics and user texts its description.
std::pair<ByteVector, String> fieldOf(const ID3v2::Frame& frame) {
    String description;
    if (const auto* comment = dynamic_cast<const ID3v2::CommentsFrame*>(&frame)) {
        description = comment->description();
    } else if (const auto* lyrics = dynamic_cast<const ID3v2::UnsynchronizedLyricsFrame*>(&frame)) {
        description = lyrics->description();
    } else if (const auto* user = dynamic_cast<const ID3v2::UserTextIdentificationFrame*>(&frame)) {
        description = user->description();
    } else if (const auto* encoded = dynamic_cast<const EncodedFrame*>(&frame)) {
        description = encoded->description();
    }
    return {frame.frameID(), description};
}

// The ID3 tag's frames, then the plain fields' frames (the long ones last) for the fields it
// has none of, then the cover.
OwnedFrames merged(SourceTags& tags) {
    std::set<std::pair<ByteVector, String>> held;
    for (const auto& frame : tags.id3) {
        held.insert(fieldOf(*frame));
    }
    OwnedFrames frames = std::move(tags.id3);
    OwnedFrames plain = PropertyFrames(tags.fields.properties, tags.version);
    for (const auto& [key, text] : tags.fields.longTexts) {
        if (std::unique_ptr<EncodedFrame> frame = LongTextFrame(text, tags.version)) {
            plain.push_back(std::move(frame));
        } else {
            tags.warnings << QStringLiteral(
                                 "its tag frame \"%1\" is larger than an ID3 tag can hold, and "
                                 "was not kept")
                                 .arg(QString::fromLatin1(text.frameId.data(), 4));
        }
    }
    for (auto& frame : plain) {
        if (!held.count(fieldOf(*frame))) {
            frames.push_back(std::move(frame));
        }
    }
    for (auto& frame : tags.cover) {
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace

CarriedTags CarryTags(const QString& source, const RiffLayout& layout, const QString& aiff) {
    SourceTags tags;
    if (!layout.readError.isEmpty()) {
        return {{kNotCarried +
                 QStringLiteral("the source could not be read (%1)").arg(layout.readError)},
                {}};
    }
    if (layout.isWave) {
        readWav(source, layout, tags);
    } else if (const std::optional<RiffChunk> id3 =
                   FindAiffChunk(source, {QByteArrayLiteral("ID3 "), QByteArrayLiteral("id3 ")})) {
        readId3Chunk(source, *id3, tags);
    } else if (std::optional<XiphTags> xiph = ReadXiphWithLongTexts(source)) {
        tags.fields = xiph->fields;
        takeCover(coverOf(xiph->pictures()), tags);
    } else {
        const FileRef sourceRef(nativePath(source).constData(), false);
        if (sourceRef.isNull()) {
            return {};  // a kind of file that holds no tags the library knows
        }
        if (!sourceRef.file()->isValid()) {
            return {{kNotCarried + QStringLiteral("the source's tags could not be read")}, {}};
        }
        readOther(sourceRef.file(), tags);
    }
    const OwnedFrames frames = merged(tags);
    CarriedTags carried{tags.warnings, {}};
    const Id3ChunkWritten written = AppendId3Chunk(aiff, frames, tags.version);
    carried.warnings << written.notWritten;
    if (!written.failure.isEmpty()) {
        carried.failure = QStringLiteral("its tags could not be written: ") + written.failure;
    }
    return carried;
}
