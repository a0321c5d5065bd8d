#include "conversion/TagCarry.h"

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <QSet>
#include <memory>

#include "paths/PathHelpers.h"

namespace {

using namespace TagLib;

// What the source holds, gathered before anything is written.
struct SourceTags {
    PropertyMap properties;           // plain fields (INFO, Vorbis comments, ...)
    const ID3v2::Tag* id3 = nullptr;  // every frame of it is carried over
    const FLAC::Picture* cover = nullptr;
};

// The INFO fields and the names the ID3 tag takes them under.
PropertyMap infoProperties(const RIFF::Info::Tag& info) {
    static const std::pair<const char*, const char*> kFields[] = {
        {"INAM", "TITLE"},       {"IART", "ARTIST"},      {"IPRD", "ALBUM"},
        {"ICMT", "COMMENT"},     {"ICRD", "DATE"},        {"IGNR", "GENRE"},
        {"IPRT", "TRACKNUMBER"}, {"ITRK", "TRACKNUMBER"}, {"ICOP", "COPYRIGHT"}};
    PropertyMap map;
    for (const auto& [id, key] : kFields) {
        const String text = info.fieldText(id);
        if (!text.isEmpty() && !map.contains(key)) {
            map.insert(key, StringList(text));
        }
    }
    return map;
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

SourceTags readSource(File* file) {
    SourceTags tags;
    if (auto* wav = dynamic_cast<RIFF::WAV::File*>(file)) {
        if (wav->hasInfoTag()) {
            tags.properties = infoProperties(*wav->InfoTag());
        }
        if (wav->hasID3v2Tag()) {
            tags.id3 = wav->ID3v2Tag();
        }
    } else if (auto* aiff = dynamic_cast<RIFF::AIFF::File*>(file)) {
        if (aiff->hasID3v2Tag()) {
            tags.id3 = aiff->tag();
        }
    } else if (auto* mpeg = dynamic_cast<MPEG::File*>(file)) {
        if (mpeg->hasID3v2Tag()) {
            tags.id3 = mpeg->ID3v2Tag();
        } else {
            tags.properties = mpeg->properties();
        }
    } else {
        tags.properties = file->properties();
        if (auto* flac = dynamic_cast<FLAC::File*>(file)) {
            tags.cover = coverOf(flac->pictureList());
        } else if (auto* xiph = dynamic_cast<Ogg::XiphComment*>(file->tag())) {
            tags.cover = coverOf(xiph->pictureList());
        }
    }
    return tags;
}

// A copy of a frame, read back from its own bytes as the tag it came from reads it.
ID3v2::Frame* copyOf(const ID3v2::Frame* frame, const ID3v2::Tag& from) {
    return ID3v2::FrameFactory::instance()->createFrame(frame->render(), from.header());
}

void writeInto(ID3v2::Tag& target, const SourceTags& tags) {
    target.setProperties(tags.properties);
    if (tags.id3) {
        // Where both hold a field, the ID3 tag's own frames win.
        QSet<QByteArray> replaced;
        for (const ID3v2::Frame* frame : tags.id3->frameList()) {
            const ByteVector id = frame->frameID();
            const QByteArray key(id.data(), static_cast<qsizetype>(id.size()));
            if (!replaced.contains(key)) {
                replaced.insert(key);
                target.removeFrames(id);
            }
        }
        for (const ID3v2::Frame* frame : tags.id3->frameList()) {
            if (ID3v2::Frame* copy = copyOf(frame, *tags.id3)) {
                target.addFrame(copy);
            }
        }
    }
    if (tags.cover) {
        auto* picture = new ID3v2::AttachedPictureFrame;
        picture->setMimeType(tags.cover->mimeType());
        picture->setType(static_cast<ID3v2::AttachedPictureFrame::Type>(tags.cover->type()));
        picture->setDescription(tags.cover->description());
        picture->setPicture(tags.cover->data());
        target.addFrame(picture);
    }
}

}  // namespace

QString CarryTags(const QString& source, const QString& aiff) {
    const FileRef sourceRef(nativePath(source).constData(), false);
    if (sourceRef.isNull()) {
        return {};  // a kind of file that holds no tags the library knows
    }
    if (!sourceRef.file()->isValid()) {
        return QStringLiteral("the source's tags could not be read");
    }
    const SourceTags tags = readSource(sourceRef.file());
    if (tags.properties.isEmpty() && (!tags.id3 || tags.id3->frameList().isEmpty()) &&
        !tags.cover) {
        return {};
    }
    RIFF::AIFF::File result(nativePath(aiff).constData(), false);
    if (!result.isValid() || result.readOnly()) {
        return QStringLiteral("the result could not be opened to write them");
    }
    writeInto(*result.tag(), tags);
    if (result.tag()->frameList().isEmpty()) {
        return {};
    }
    if (!result.save(ID3v2::v3)) {
        return QStringLiteral("the result's tag could not be written");
    }
    return {};
}
