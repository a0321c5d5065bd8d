#include "conversion/PropertyFrames.h"

#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>

#include <map>

namespace {

using namespace TagLib;

// The TXXX descriptions Picard gives the fields MusicBrainz fills.
const std::map<String, String>& picardDescriptions() {
    static const std::map<String, String> kNames = {
        {"MUSICBRAINZ_ALBUMID", "MusicBrainz Album Id"},
        {"MUSICBRAINZ_ARTISTID", "MusicBrainz Artist Id"},
        {"MUSICBRAINZ_ALBUMARTISTID", "MusicBrainz Album Artist Id"},
        {"MUSICBRAINZ_RELEASEGROUPID", "MusicBrainz Release Group Id"},
        {"MUSICBRAINZ_RELEASETRACKID", "MusicBrainz Release Track Id"},
        {"MUSICBRAINZ_WORKID", "MusicBrainz Work Id"},
        {"MUSICBRAINZ_DISCID", "MusicBrainz Disc Id"},
        {"MUSICBRAINZ_ORIGINALALBUMID", "MusicBrainz Original Album Id"},
        {"MUSICBRAINZ_ORIGINALARTISTID", "MusicBrainz Original Artist Id"},
        {"RELEASECOUNTRY", "MusicBrainz Album Release Country"},
        {"RELEASESTATUS", "MusicBrainz Album Status"},
        {"RELEASETYPE", "MusicBrainz Album Type"},
        {"ACOUSTID_ID", "Acoustid Id"},
        {"ACOUSTID_FINGERPRINT", "Acoustid Fingerprint"},
        {"MUSICIP_PUID", "MusicIP PUID"}};
    return kNames;
}

// The v2.4 frames that v2.3 lacks and that the v2.3 writer would leave out; those it turns into
// v2.3 frames itself (dates, people lists) are not here.
bool onlyInV24(const ByteVector& id) {
    static const char* const kIds[] = {"TMOO", "TSST", "TDRL", "TDTG", "TPRO",
                                       "TSOA", "TSOP", "TSOT", "TDEN"};
    for (const char* known : kIds) {
        if (id == known) {
            return true;
        }
    }
    return false;
}

// "1" and a total of "4" as "1/4"; a number that already names its total keeps its own.
void joinTotal(PropertyMap& map, const char* numberKey, const char* totalKey) {
    if (!map.contains(numberKey) || !map.contains(totalKey) || map[totalKey].isEmpty() ||
        map[numberKey].isEmpty()) {
        return;
    }
    String& number = map[numberKey].front();
    if (number.find("/") == -1) {
        number = number + "/" + map[totalKey].front();
    }
    map.erase(totalKey);
}

// A v2.3 frame for one field: one text, the values joined with "/".
std::unique_ptr<ID3v2::Frame> asV23(std::unique_ptr<ID3v2::Frame> frame, const String& key) {
    const ByteVector id = frame->frameID();
    if (auto* user = dynamic_cast<ID3v2::UserTextIdentificationFrame*>(frame.get())) {
        StringList values = user->fieldList();
        if (!values.isEmpty()) {
            values.erase(values.begin());  // the description
        }
        user->setText(values.toString("/"));
        return frame;
    }
    auto* text = dynamic_cast<ID3v2::TextIdentificationFrame*>(frame.get());
    if (!text || id == "TIPL" || id == "TMCL") {
        return frame;
    }
    const String joined = text->fieldList().toString("/");
    if (id == "TSOP" || id == "TSOA" || id == "TSOT") {
        ByteVector itunes = id;
        itunes[0] = 'X';
        auto sort = std::make_unique<ID3v2::TextIdentificationFrame>(itunes, String::UTF16);
        sort->setText(joined);
        return sort;
    }
    if (onlyInV24(id)) {
        return std::make_unique<ID3v2::UserTextIdentificationFrame>(key, StringList(joined),
                                                                    String::UTF16);
    }
    text->setText(joined);
    return frame;
}

}  // namespace

OwnedFrames PropertyFrames(const PropertyMap& properties, int version) {
    PropertyMap map = properties;
    joinTotal(map, "TRACKNUMBER", "TRACKTOTAL");
    joinTotal(map, "TRACKNUMBER", "TOTALTRACKS");
    joinTotal(map, "DISCNUMBER", "DISCTOTAL");
    joinTotal(map, "DISCNUMBER", "TOTALDISCS");
    OwnedFrames frames;
    for (const auto& [key, values] : map) {
        if (values.isEmpty()) {
            continue;
        }
        if (const auto picard = picardDescriptions().find(key);
            picard != picardDescriptions().end()) {
            auto frame = std::make_unique<ID3v2::UserTextIdentificationFrame>(
                picard->second, version == 3 ? StringList(values.toString("/")) : values,
                String::UTF8);
            frames.push_back(std::move(frame));
            continue;
        }
        // TagLib's own mapping of the field, taken out of a tag of its own.
        ID3v2::Tag scratch;
        PropertyMap single;
        single.insert(key, values);
        scratch.setProperties(single);
        // A list of their own: a copy of TagLib's list would share its deleting of the frames.
        const std::vector<ID3v2::Frame*> made(scratch.frameList().begin(),
                                              scratch.frameList().end());
        for (ID3v2::Frame* frame : made) {
            scratch.removeFrame(frame, false);
            std::unique_ptr<ID3v2::Frame> owned(frame);
            frames.push_back(version == 3 ? asV23(std::move(owned), key) : std::move(owned));
        }
    }
    return frames;
}
