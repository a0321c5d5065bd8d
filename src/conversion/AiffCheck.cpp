/*
 * Checks an AIFF or AIFC result from its headers alone, finds a named chunk in one, and rewrites
 * its FORM size. Each walk reads the 12-byte FORM head, then goes chunk by chunk from offset 12;
 * each chunk has an 8-byte header (a 4-byte id and a 32-bit big-endian size), and its data is
 * padded to an even length. CheckAiff holds the chunks and the declared FORM end to the file's
 * real length, and SetFormSize makes the declared size match that length.
 */
#include "conversion/AiffCheck.h"

#include <QFile>
#include <QtEndian>
#include <array>
#include <optional>

namespace {

const QString kNotAiff = QStringLiteral("the result is not an AIFF file");
const QString kNotWhole = QStringLiteral("the result is not a whole AIFF file");
const QString kTooLarge =
    QStringLiteral("the result is larger than an AIFF file can describe (4 GB)");

// The greatest value the 32-bit FORM size field can hold; the FORM size counts the file less its
// first 8 bytes.
constexpr qint64 kLargestForm = 0xFFFFFFFFLL;

struct ChunkHeader {
    QByteArray id;
    qint64 size = 0;
};

// Eight bytes of the file from the offset, or none where the file ends first.
std::optional<std::array<char, 8>> readEight(QFile& file, qint64 offset) {
    std::array<char, 8> bytes{};
    if (!file.seek(offset) || file.read(bytes.data(), 8) != 8) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<ChunkHeader> readChunkHeader(QFile& file, qint64 offset) {
    const std::optional<std::array<char, 8>> bytes = readEight(file, offset);
    if (!bytes) {
        return std::nullopt;
    }
    return ChunkHeader{QByteArray(bytes->data(), 4), qFromBigEndian<quint32>(bytes->data() + 4)};
}

// What a COMM chunk announces: its sample frames, and their sound data in bytes (uncompressed
// AIFF only).
struct Announced {
    qint64 frames = 0;
    qint64 soundBytes = 0;
};

std::optional<Announced> readAnnounced(QFile& file, qint64 commData, qint64 commSize) {
    // The COMM data starts with channels (2 bytes), sample frames (4) and bits per sample (2).
    // Bits round up to whole bytes: 1000 frames of 2 channels at 12 bits give 1000 × 2 × 2 = 4000
    // bytes.
    const std::optional<std::array<char, 8>> bytes =
        commSize < 8 ? std::nullopt : readEight(file, commData);
    if (!bytes) {
        return std::nullopt;
    }
    const qint64 channels = qFromBigEndian<quint16>(bytes->data());
    const qint64 frames = qFromBigEndian<quint32>(bytes->data() + 2);
    const qint64 bits = qFromBigEndian<quint16>(bytes->data() + 6);
    return Announced{frames, frames * channels * ((bits + 7) / 8)};
}

}  // namespace

AiffCheck CheckAiff(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("the result could not be read back (%1)").arg(file.errorString()),
                0};
    }
    const qint64 size = file.size();
    std::array<char, 12> head{};
    const QByteArrayView form(head.data(), 4);
    const QByteArrayView type(head.data() + 8, 4);
    if (file.read(head.data(), 12) != 12 || form != "FORM" || (type != "AIFF" && type != "AIFC")) {
        return {kNotAiff, 0};
    }
    if (size - 8 > kLargestForm) {
        return {kTooLarge, 0};
    }
    const qint64 declaredEnd = qint64(qFromBigEndian<quint32>(head.data() + 4)) + 8;
    // A difference of one is let through here and judged after the walk, against the last chunk's
    // pad byte.
    if (qAbs(declaredEnd - size) > 1) {
        return {kNotWhole, 0};
    }
    const qint64 end = size;
    const bool compressed = type == "AIFC";
    std::optional<Announced> announced;
    std::optional<qint64> soundBytes;
    qint64 lastSize = 0;
    qint64 lastEnd = 12;
    for (qint64 offset = 12; offset < end;) {
        const std::optional<ChunkHeader> chunk = readChunkHeader(file, offset);
        const qint64 data = offset + 8;
        // The pad byte after odd-sized data may be missing at the very end.
        if (!chunk || data + chunk->size > end) {
            return {kNotWhole, 0};
        }
        if (chunk->id == "COMM") {
            announced = readAnnounced(file, data, chunk->size);
        } else if (chunk->id == "SSND") {
            soundBytes = chunk->size - 8;  // after its offset and block size fields
        }
        lastSize = chunk->size;
        lastEnd = data + chunk->size;
        // An odd last chunk without its pad byte puts the next offset one past the end, which ends
        // the loop.
        offset = lastEnd + (chunk->size & 1);
    }
    // Off by one only where that one is the last chunk's pad byte, present or missing.
    const bool padOff = declaredEnd != size;
    // A last chunk of odd size ending at 1001 is taken in a 1001-byte file declaring an end of
    // 1002, and in a 1002-byte file declaring 1001. After an even-sized last chunk, no difference
    // is taken.
    if (padOff && (lastSize % 2 == 0 || (declaredEnd != lastEnd && declaredEnd != lastEnd + 1))) {
        return {kNotWhole, 0};
    }
    // AIFC sound data may be compressed, so its byte count is not held to what COMM announces. An
    // SSND smaller than its 8 bytes of fields counts as cut.
    if (!announced || !soundBytes || *soundBytes < 0 ||
        (!compressed && *soundBytes < announced->soundBytes)) {
        return {kNotWhole, 0};
    }
    return {{}, announced->frames, padOff};
}

std::optional<RiffChunk> FindAiffChunk(const QString& path, const QList<QByteArray>& ids) {
    QFile file(path);
    std::array<char, 12> head{};
    const QByteArrayView type(head.data() + 8, 4);
    if (!file.open(QIODevice::ReadOnly) || file.read(head.data(), 12) != 12 ||
        QByteArrayView(head.data(), 4) != "FORM" || (type != "AIFF" && type != "AIFC")) {
        return std::nullopt;
    }
    const qint64 size = file.size();
    for (qint64 offset = 12; offset + 8 <= size;) {
        const std::optional<ChunkHeader> chunk = readChunkHeader(file, offset);
        if (!chunk) {
            return std::nullopt;
        }
        const qint64 data = offset + 8;
        if (ids.contains(chunk->id)) {
            // The last size is what the file actually holds of the data, less than the declared
            // size when the file is cut.
            return RiffChunk{chunk->id, {}, data, chunk->size, qMin(chunk->size, size - data)};
        }
        const std::optional<qint64> next = NextChunkInFile(file, data + chunk->size, chunk->size);
        if (!next) {
            return std::nullopt;
        }
        offset = *next;
    }
    return std::nullopt;
}

QString SetFormSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return file.errorString();
    }
    // The length less the 8-byte FORM header, written big-endian at offset 4 over what was there.
    const quint32 form = qToBigEndian(static_cast<quint32>(file.size() - 8));
    if (!file.seek(4) || file.write(reinterpret_cast<const char*>(&form), 4) != 4 ||
        !file.flush()) {
        return file.errorString();
    }
    return {};
}
