#pragma once

#include <QString>

// Carries a source's tags into its AIFF result, as the "ID3 " chunk that music software reads in
// an AIFF file (ID3v2.3, which iTunes/Music, Logic, Rekordbox, Serato and Traktor all read):
// - an ID3v2 tag of the source (a WAV's "id3 " chunk, an AIFF's "ID3 " chunk, an MP3's tag):
//   every frame, pictures and private frames included;
// - a WAV's LIST/INFO chunk: title, artist, album, comment, date, genre, track number and
//   copyright, where the ID3 tag has no frame of its own for them;
// - any other tagged source (FLAC, Ogg, Opus): its tags, and its front cover where it has one.
// A source without tags leaves the result without an ID3 chunk. Returns the empty text, or why
// the tags could not be carried over; the sound is not touched either way.
QString CarryTags(const QString& source, const QString& aiff);
