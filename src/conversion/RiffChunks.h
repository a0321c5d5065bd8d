#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QFile;

// The top-level chunks of a RIFF/WAVE file as its headers declare them, read without the sound
// library, so that a chunk whose size runs past the file's end is seen for what it is.
struct RiffChunk {
    QByteArray id;         // "fmt ", "data", "LIST", "id3 " ...
    QByteArray listType;   // a LIST chunk's type ("INFO", "adtl"); empty for the others
    qint64 offset = 0;     // of its data, after the eight header bytes
    qint64 declared = 0;   // the size its header states
    qint64 available = 0;  // the bytes of it the file holds
};

struct RiffLayout {
    bool isWave = false;  // begins with RIFF (or RF64) and WAVE
    bool isOgg = false;   // begins with an Ogg page: Vorbis, lossy and without markers
    qint64 fileSize = 0;
    QList<RiffChunk> chunks;
    QString readError;  // why the file could not be read; empty when it could
};

// The chunks in file order. A chunk whose size runs past the end is the last one listed, but for
// a data chunk whose writer did not know its length (its size left at 0xFFFFFFFF, or too large):
// chunks after its sound that reach the file's end exactly (a LIST chunk written at the end of a
// recording) are listed after it, and its available bytes end where they begin.
RiffLayout ReadRiffLayout(const QString& path);

// Where the chunk after one whose data ends at end begins, in a RIFF or an AIFF file: after its
// pad byte when its size is odd and the byte there is a zero, as TagLib reads it (some writers
// leave the pad byte out). None when that byte cannot be read.
std::optional<qint64> NextChunkInFile(QFile& file, qint64 end, qint64 declared);

// Whether four bytes can name a chunk: printable ASCII, as every writer's chunk names are.
bool IsRiffChunkName(QByteArrayView id);

// The bytes of a chunk that the file holds.
QByteArray ReadChunkBytes(const QString& path, const RiffChunk& chunk);
