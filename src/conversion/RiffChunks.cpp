#include "conversion/RiffChunks.h"

#include <QFile>
#include <QtEndian>
#include <array>

namespace {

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

// The chunks that begin at offset and end exactly at the file's end, the tail's bytes from
// tailStart on; none when they do not.
QList<RiffChunk> chainToEnd(const QByteArray& tail, qint64 tailStart, qint64 offset,
                            qint64 fileSize) {
    QList<RiffChunk> chunks;
    for (qint64 at = offset; at < fileSize;) {
        const qint64 inTail = at - tailStart;
        if (at + 8 > fileSize ||
            (chunks.isEmpty() && !isTrailingChunk(QByteArrayView(tail.constData() + inTail, 4)))) {
            return {};
        }
        RiffChunk chunk;
        chunk.id = tail.mid(inTail, 4);
        for (const char c : chunk.id) {
            if (c < 0x20 || c > 0x7E) {
                return {};
            }
        }
        chunk.offset = at + 8;
        chunk.declared = qFromLittleEndian<quint32>(tail.constData() + inTail + 4);
        chunk.available = chunk.declared;
        if (chunk.offset + chunk.declared > fileSize) {
            return {};
        }
        if (chunk.id == "LIST" && chunk.declared >= 4) {
            chunk.listType = tail.mid(inTail + 8, 4);
        }
        chunks << chunk;
        at = chunk.offset + chunk.declared;
        at += at < fileSize ? (chunk.declared & 1) : 0;  // the last pad byte may be missing
    }
    return chunks;
}

// The chunks after sound of unknown length, looked for in the file's last bytes.
void findTrailingChunks(QFile& file, RiffLayout& layout) {
    RiffChunk& data = layout.chunks.last();
    const qint64 tailStart = qMax(data.offset, layout.fileSize - kTailSearched);
    if (!file.seek(tailStart)) {
        return;
    }
    const QByteArray tail = file.read(layout.fileSize - tailStart);
    // The sound's end is the first place from which chunks reach the end.
    for (qint64 at = tailStart + ((tailStart - data.offset) & 1); at + 8 <= layout.fileSize;
         at += 2) {
        const QList<RiffChunk> chunks = chainToEnd(tail, tailStart, at, layout.fileSize);
        if (!chunks.isEmpty()) {
            data.available = at - data.offset;
            layout.chunks << chunks;
            return;
        }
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
        at = chunk.offset + chunk.declared + (chunk.declared & 1);
    }
    return layout;
}

QByteArray ReadChunkBytes(const QString& path, const RiffChunk& chunk) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(chunk.offset)) {
        return {};
    }
    return file.read(chunk.available);
}
