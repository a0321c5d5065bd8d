#include "conversion/AiffCheck.h"

#include <QFile>
#include <QtEndian>
#include <optional>

namespace {

const QString kNotAiff = QStringLiteral("the result is not an AIFF file");
const QString kNotWhole = QStringLiteral("the result is not a whole AIFF file");
const QString kTooLarge =
    QStringLiteral("the result is larger than an AIFF file can describe (4 GB)");

constexpr qint64 kLargestForm = 0xFFFFFFFFLL;

struct ChunkHeader {
    QByteArray id;
    qint64 size = 0;
};

std::optional<ChunkHeader> readChunkHeader(QFile& file, qint64 offset) {
    if (!file.seek(offset)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(8);
    if (bytes.size() != 8) {
        return std::nullopt;
    }
    return ChunkHeader{bytes.left(4), qFromBigEndian<quint32>(bytes.constData() + 4)};
}

// The sound data a COMM chunk announces, in bytes (uncompressed AIFF only).
std::optional<qint64> announcedSoundBytes(QFile& file, qint64 commData, qint64 commSize) {
    if (commSize < 8 || !file.seek(commData)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(8);
    if (bytes.size() != 8) {
        return std::nullopt;
    }
    const qint64 channels = qFromBigEndian<quint16>(bytes.constData());
    const qint64 frames = qFromBigEndian<quint32>(bytes.constData() + 2);
    const qint64 bits = qFromBigEndian<quint16>(bytes.constData() + 6);
    return frames * channels * ((bits + 7) / 8);
}

}  // namespace

QString AiffProblem(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("the result could not be read back (%1)").arg(file.errorString());
    }
    const qint64 size = file.size();
    const QByteArray head = file.read(12);
    if (head.size() != 12 || !head.startsWith("FORM") ||
        (head.mid(8) != "AIFF" && head.mid(8) != "AIFC")) {
        return kNotAiff;
    }
    if (size - 8 > kLargestForm) {
        return kTooLarge;
    }
    const qint64 end = qint64(qFromBigEndian<quint32>(head.constData() + 4)) + 8;
    if (end != size) {
        return kNotWhole;
    }
    const bool compressed = head.mid(8) == "AIFC";
    std::optional<qint64> announced;
    std::optional<qint64> soundBytes;
    for (qint64 offset = 12; offset < end;) {
        const std::optional<ChunkHeader> chunk = readChunkHeader(file, offset);
        const qint64 data = offset + 8;
        // The pad byte after odd-sized data may be missing at the very end.
        if (!chunk || data + chunk->size > end) {
            return kNotWhole;
        }
        if (chunk->id == "COMM") {
            announced = announcedSoundBytes(file, data, chunk->size);
        } else if (chunk->id == "SSND") {
            soundBytes = chunk->size - 8;  // after its offset and block size fields
        }
        offset = data + chunk->size + (chunk->size & 1);
    }
    if (!announced || !soundBytes || *soundBytes < 0 || (!compressed && *soundBytes < *announced)) {
        return kNotWhole;
    }
    return {};
}
