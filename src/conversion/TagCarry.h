#pragma once

#include <QString>
#include <QStringList>

#include "conversion/RiffChunks.h"

// Carries a source's tags into its AIFF result, as the "ID3 " chunk that music software reads in
// an AIFF file:
// - an ID3v2 tag of the source (a WAV's "id3 " chunk, an AIFF's "ID3 " chunk, an MP3's tag):
//   every frame as the source holds it, moved rather than read again, in the tag's own version
//   (v2.2 becomes v2.3);
// - a WAV's LIST/INFO chunk: title, artist, album, comment, date, genre, track number and
//   copyright, each where the ID3 tag has no frame for the same field;
// - any other tagged source (FLAC, Ogg, Opus, APE): its tags and its front cover, as ID3v2.3.
// A source without tags leaves the result without an ID3 chunk. The sound is not touched.
struct CarriedTags {
    QStringList warnings;  // each tag, or all of them, not carried, with the reason
    QString failure;       // the tags could not be written (a full disk): the system's reason
};

// The source's layout is its chunks as ReadRiffLayout reads them.
CarriedTags CarryTags(const QString& source, const RiffLayout& layout, const QString& aiff);
