#include "conversion/SoundChunkCheck.h"

#include <QtEndian>

#include "conversion/ConverterVerdict.h"

namespace {

// A writer that did not know the length when it began leaves the largest size.
constexpr qint64 kUnknownSize = 0xFFFFFFFFLL;

// Sound whose sample frames all take the same number of bytes, given by the format's block
// size: integer PCM, float, A-law and mu-law, plain or in the extensible format. Compressed
// sound's blocks hold many frames each.
bool hasFixedSizeFrames(const QByteArray& fmt) {
    constexpr quint16 kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;
    if (fmt.size() < 16) {
        return false;
    }
    quint16 format = qFromLittleEndian<quint16>(fmt.constData());
    if (format == kExtensible) {
        // The sub-format's GUID begins with the plain format's number.
        format = fmt.size() >= 26 ? qFromLittleEndian<quint16>(fmt.constData() + 24) : 0;
    }
    return format == kPcm || format == kFloat || format == kALaw || format == kMuLaw;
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
        // A chunk that is itself cut short is still a chunk: its own shortness is told by
        // whatever reads it.
        const bool nextIsChunk =
            i + 1 < layout.chunks.size() && IsRiffChunkName(layout.chunks[i + 1].id);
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

std::optional<qint64> FramesBeforeTrailingChunks(const QString& path, const RiffLayout& layout,
                                                 QStringList& warnings) {
    QByteArray fmt;
    for (qsizetype i = 0; i < layout.chunks.size(); ++i) {
        const RiffChunk& chunk = layout.chunks[i];
        if (chunk.id == "fmt " && fmt.isEmpty()) {
            fmt = ReadChunkBytes(path, chunk);
        }
        if (chunk.id != "data" || chunk.available >= chunk.declared ||
            i + 1 >= layout.chunks.size()) {
            continue;
        }
        const quint16 blockAlign =
            fmt.size() >= 14 ? qFromLittleEndian<quint16>(fmt.constData() + 12) : 0;
        if (!hasFixedSizeFrames(fmt) || blockAlign == 0) {
            warnings << QStringLiteral(
                "its header does not say how long its sound is, and the chunks after the sound "
                "may be in the result as sound");
            return std::nullopt;
        }
        return chunk.available / blockAlign;
    }
    return std::nullopt;
}
