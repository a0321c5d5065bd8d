#pragma once

#include <taglib/flacpicture.h>
#include <taglib/xiphcomment.h>

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "conversion/FieldText.h"

// The tags of a FLAC or Ogg Vorbis file whose Vorbis comment holds a title, artist, album,
// comment, copyright or lyrics of kLongField bytes or more: read from the file's bytes, the long
// texts set aside undecoded and the rest of the comment read by TagLib.
struct XiphTags {
    PlainFields fields;
    std::unique_ptr<TagLib::Ogg::XiphComment> comment;  // the rest, with an Ogg file's pictures
    bool flac = false;
    std::vector<std::unique_ptr<TagLib::FLAC::Picture>> flacPictures;  // a FLAC file's blocks
    // A FLAC file's picture blocks, an Ogg file's comment's pictures, as TagLib gives them.
    TagLib::List<TagLib::FLAC::Picture*> pictures() const;
};

// None for a file of another kind, one whose comment holds no long text (TagLib reads it whole,
// as any other), or one whose comment cannot be walked.
std::optional<XiphTags> ReadXiphWithLongTexts(const QString& path);
