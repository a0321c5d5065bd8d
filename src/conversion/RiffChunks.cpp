#include "conversion/RiffChunks.h"

#include <QFile>
#include <QtEndian>
#include <array>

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
