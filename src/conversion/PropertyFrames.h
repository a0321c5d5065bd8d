#pragma once

#include <taglib/id3v2frame.h>
#include <taglib/tpropertymap.h>

#include <memory>
#include <vector>

using OwnedFrames = std::vector<std::unique_ptr<TagLib::ID3v2::Frame>>;

// Plain tag fields (Vorbis comments, APE items, LIST/INFO) as ID3v2 frames of the given major
// version (3 or 4), the way MusicBrainz Picard writes them for that version: the track and disc
// numbers with their totals ("1/4"), MusicBrainz ids in Picard's TXXX descriptions and its UFID
// owner; and in v2.3, several values joined with "/", the sort orders as iTunes' XSOP, XSOA and
// XSOT, and what v2.3 has no frame for (mood, disc subtitle...) as a TXXX named by the field.
OwnedFrames PropertyFrames(const TagLib::PropertyMap& properties, int version);
