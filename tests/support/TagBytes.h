#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Tags built byte by byte, as the programs that write them do, for sources the tests convert:
// ID3v2.2, v2.3 and v2.4 tags (unsynchronised where asked), and LIST/INFO chunks whose text is
// in whatever encoding the bytes given are.
namespace TagBytes {

struct Frame {
    QByteArray id;    // three letters in v2.2, four in v2.3 and v2.4
    QByteArray body;  // its fields as they stand before any unsynchronisation
    bool encrypted = false;
    bool unsynchronised = false;  // in v2.4, this frame alone
};

// Text fields: an encoding byte, then the text (several values NUL-separated in v2.4).
QByteArray Latin1Text(const QString& text);
QByteArray Utf16Text(const QString& text);  // with a byte order mark, little-endian
QByteArray Utf8Text(const QStringList& values);
// A picture's fields: JPEG in v2.3 and v2.4, "JPG" in v2.2; a front cover.
QByteArray PictureBody(const QByteArray& picture, int version);
// A comment's fields, in UTF-16: language "eng", the description, the text.
QByteArray CommentBody(const QString& description, const QString& text);
// A JPEG-like picture of the size given, full of FF 00 and FF E0 pairs, as unsynchronisation
// changes them.
QByteArray JpegLike(int size);

// The whole ID3v2 tag. Unsynchronised: in v2.3 the tag as a whole, in v2.4 each frame.
QByteArray Id3Tag(int version, const QList<Frame>& frames, bool unsynchronised = false);

// Little-endian numbers, as RIFF files hold them.
QByteArray Le16(int value);
QByteArray Le32(qint64 value);
// A RIFF chunk with its pad byte.
QByteArray Chunk(const QByteArray& id, const QByteArray& data);
// A LIST/INFO chunk of the fields as given ("INAM" and its bytes), each ended with a NUL.
QByteArray InfoChunk(const QList<std::pair<QByteArray, QByteArray>>& fields);
// Appends the chunks to a WAV file after its sound and mends its RIFF size; false on failure.
bool AppendChunks(const QString& wav, const QByteArray& chunks);

}  // namespace TagBytes
