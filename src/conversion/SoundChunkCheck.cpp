#include "conversion/SoundChunkCheck.h"

#include <QtEndian>

#include "conversion/ConverterVerdict.h"

namespace {

// A writer that did not know the length when it began leaves the largest size.
constexpr qint64 kUnknownSize = 0xFFFFFFFFLL;

bool isChunkName(const QByteArray& id) {
    for (const char c : id) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return id.size() == 4;
}

}  // namespace

QStringList SoundChunkWarnings(const RiffLayout& layout) {
    QStringList warnings;
    if (!layout.isWave) {
        return warnings;
    }
    int dataChunks = 0;
    int fmtChunks = 0;
    for (qsizetype i = 0; i < layout.chunks.size(); ++i) {
        const RiffChunk& chunk = layout.chunks[i];
        if (chunk.id == "fmt ") {
            ++fmtChunks;
        }
        if (chunk.id != "data") {
            continue;
        }
        ++dataChunks;
        // What follows the sound is the next chunk, or the file's end: anything else read as a
        // chunk header is sound that the header leaves out.
        const bool nextIsChunk = i + 1 < layout.chunks.size() &&
                                 isChunkName(layout.chunks[i + 1].id) &&
                                 layout.chunks[i + 1].available == layout.chunks[i + 1].declared;
        const qint64 after = layout.fileSize - chunk.offset;
        const qint64 end = chunk.offset + chunk.declared + (chunk.declared & 1);
        if (chunk.declared != kUnknownSize && !nextIsChunk && end < layout.fileSize) {
            warnings << QStringLiteral("its header says %1 bytes of sound but %2 follow")
                            .arg(GroupedNumber(chunk.declared), GroupedNumber(after));
        }
    }
    if (dataChunks > 1) {
        warnings << QStringLiteral("it holds %1 sound (data) chunks: only the first was converted")
                        .arg(dataChunks);
    }
    if (fmtChunks > 1) {
        warnings
            << QStringLiteral("it holds %1 format (fmt) chunks: the first was used").arg(fmtChunks);
    }
    return warnings;
}

std::optional<qint64> FramesBeforeTrailingChunks(const QString& path, const RiffLayout& layout) {
    std::optional<qint64> blockAlign;
    for (qsizetype i = 0; i < layout.chunks.size(); ++i) {
        const RiffChunk& chunk = layout.chunks[i];
        if (chunk.id == "fmt " && !blockAlign) {
            const QByteArray fmt = ReadChunkBytes(path, chunk);
            if (fmt.size() >= 14) {
                blockAlign = qFromLittleEndian<quint16>(fmt.constData() + 12);
            }
        }
        if (chunk.id == "data" && chunk.available < chunk.declared &&
            i + 1 < layout.chunks.size() && blockAlign && *blockAlign > 0) {
            return chunk.available / *blockAlign;
        }
    }
    return std::nullopt;
}
