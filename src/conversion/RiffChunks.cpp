#include "conversion/RiffChunks.h"

#include <QFile>
#include <QtEndian>
#include <array>
#include <vector>

namespace {

// Where the chunk after one that ends at end begins, the byte at end known (see
// NextChunkInFile).
qint64 chunkAfterPadByte(qint64 end, qint64 declared, char byteAtEnd) {
    return (declared & 1) && byteAtEnd == '\0' ? end + 1 : end;
}

// How far from the end chunks after sound of unknown length are looked for.
constexpr qint64 kTailSearched = 4 * 1024 * 1024;

// Chunks that follow the sound in the WAV files recorders and editors write.
bool isTrailingChunk(QByteArrayView id) {
    static const char* const kIds[] = {"LIST", "id3 ", "ID3 ", "cue ", "smpl", "inst",
                                       "bext", "JUNK", "junk", "PAD ", "fact", "PEAK",
                                       "iXML", "acid", "_PMX", "axml", "DISP"};
    for (const char* known : kIds) {
        if (id == known) {
            return true;
        }
    }
    return false;
}

// The chunks after sound of unknown length, looked for in the file's last bytes: the sound ends
// at the first place from which a chain of chunks, the first of a kind that follows sound,
// reaches the file's end exactly.
void findTrailingChunks(QFile& file, RiffLayout& layout) {
    RiffChunk& data = layout.chunks.last();
    const qint64 tailStart = qMax(data.offset, layout.fileSize - kTailSearched);
    if (!file.seek(tailStart)) {
        return;
    }
    const QByteArray tail = file.read(layout.fileSize - tailStart);
    // A file cut meanwhile ends where its bytes end.
    const qint64 size = tail.size();
    const auto declaredAt = [&](qint64 at) {
        return qint64(qFromLittleEndian<quint32>(tail.constData() + at + 4));
    };
    // Where the chain goes on after the chunk at a place, or -1 where no chunk stands there.
    const auto following = [&](qint64 at) -> qint64 {
        if (at + 8 > size || !IsRiffChunkName(QByteArrayView(tail.constData() + at, 4))) {
            return -1;
        }
        const qint64 end = at + 8 + declaredAt(at);
        if (end > size) {
            return -1;
        }
        return end < size ? chunkAfterPadByte(end, declaredAt(at), tail[end]) : end;
    };
    // Whether the chunk at each place in the tail begins a chain that reaches its end: worked out
    // from the end backwards, so that each place is looked at once however hostile the bytes.
    std::vector<bool> reachesEnd(static_cast<size_t>(size) + 1, false);
    reachesEnd[static_cast<size_t>(size)] = true;
    for (qint64 at = size - 8; at >= 0; --at) {
        const qint64 then = following(at);
        reachesEnd[static_cast<size_t>(at)] = then >= 0 && reachesEnd[static_cast<size_t>(then)];
    }
    for (qint64 at = (tailStart - data.offset) & 1; at + 8 <= size; at += 2) {
        if (!reachesEnd[static_cast<size_t>(at)] ||
            !isTrailingChunk(QByteArrayView(tail.constData() + at, 4))) {
            continue;
        }
        data.available = tailStart + at - data.offset;
        for (qint64 chunkAt = at; chunkAt < size; chunkAt = following(chunkAt)) {
            RiffChunk chunk;
            chunk.id = tail.mid(chunkAt, 4);
            chunk.offset = tailStart + chunkAt + 8;
            chunk.declared = declaredAt(chunkAt);
            chunk.available = chunk.declared;
            if (chunk.id == "LIST" && chunk.declared >= 4) {
                chunk.listType = tail.mid(chunkAt + 8, 4);
            }
            layout.chunks << chunk;
        }
        return;
    }
}

}  // namespace

RiffLayout ReadRiffLayout(const QString& path) {
    RiffLayout layout;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        layout.readError = file.errorString();
        return layout;
    }
    layout.fileSize = file.size();
    std::array<char, 12> head{};
    if (file.read(head.data(), 12) != 12) {
        return layout;
    }
    const QByteArrayView riff(head.data(), 4);
    layout.isOgg = riff == "OggS";
    layout.isWave =
        (riff == "RIFF" || riff == "RF64") && QByteArrayView(head.data() + 8, 4) == "WAVE";
    if (!layout.isWave) {
        return layout;
    }
    for (qint64 at = 12; at + 8 <= layout.fileSize;) {
        std::array<char, 12> header{};
        if (!file.seek(at) || file.read(header.data(), 12) < 8) {
            break;
        }
        RiffChunk chunk;
        chunk.id = QByteArray(header.data(), 4);
        chunk.offset = at + 8;
        chunk.declared = qFromLittleEndian<quint32>(header.data() + 4);
        chunk.available = qMin(chunk.declared, layout.fileSize - chunk.offset);
        if (chunk.id == "LIST" && chunk.available >= 4) {
            chunk.listType = QByteArray(header.data() + 8, 4);
        }
        layout.chunks << chunk;
        if (chunk.available < chunk.declared) {
            if (chunk.id == "data") {
                findTrailingChunks(file, layout);
            }
            break;
        }
        const std::optional<qint64> next =
            NextChunkInFile(file, chunk.offset + chunk.declared, chunk.declared);
        if (!next) {
            break;
        }
        at = *next;
    }
    return layout;
}

std::optional<qint64> NextChunkInFile(QFile& file, qint64 end, qint64 declared) {
    char byteAtEnd = '\0';
    if ((declared & 1) && end < file.size() && !(file.seek(end) && file.getChar(&byteAtEnd))) {
        return std::nullopt;
    }
    return chunkAfterPadByte(end, declared, byteAtEnd);
}

bool IsRiffChunkName(QByteArrayView id) {
    for (const char c : id) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return id.size() == 4;
}

QByteArray ReadChunkBytes(const QString& path, const RiffChunk& chunk) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(chunk.offset)) {
        return {};
    }
    return file.read(chunk.available);
}
