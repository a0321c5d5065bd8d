/*
 * Cuts an AIFF file in place to a given count of sample frames. It rewrites the COMM frame count,
 * the SSND size and the FORM size, and ends the file after the sound data.
 */
#include "conversion/AiffTrim.h"

#include <QFile>
#include <QtEndian>

namespace {

bool writeBe32(QFile& file, qint64 at, qint64 value) {
    const quint32 bytes = qToBigEndian(static_cast<quint32>(value));
    return file.seek(at) && file.write(reinterpret_cast<const char*>(&bytes), 4) == 4;
}

}  // namespace

QString TrimAiffFrames(const QString& path, qint64 frames) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return file.errorString();
    }
    const qint64 size = file.size();
    qint64 comm = -1;
    qint64 frameBytes = 0;
    qint64 ssnd = -1;
    for (qint64 at = 12; at + 8 <= size;) {
        QByteArray header(8, '\0');
        if (!file.seek(at) || file.read(header.data(), 8) != 8) {
            break;
        }
        const qint64 chunkSize = qFromBigEndian<quint32>(header.constData() + 4);
        if (header.startsWith("COMM")) {
            QByteArray fields(8, '\0');
            if (file.read(fields.data(), 8) == 8) {
                comm = at + 8;
                frameBytes = qFromBigEndian<quint16>(fields.constData()) *
                             ((qFromBigEndian<quint16>(fields.constData() + 6) + 7) / 8);
            }
        } else if (header.startsWith("SSND")) {
            ssnd = at;
        }
        at += 8 + chunkSize + (chunkSize & 1);
        // The SSND is kept only when no further chunk starts before the file's last byte, so the
        // sound data must be the last chunk.
        if (ssnd >= 0 && at < size - 1) {
            ssnd = -1;  // not the last chunk
        }
    }
    if (comm < 0 || ssnd < 0 || frameBytes <= 0) {
        return QStringLiteral("its sound is not at its end");
    }
    const qint64 soundBytes = frames * frameBytes;
    // The SSND header and its offset and block size fields take 16 bytes: an SSND at 54 with 1001
    // mono 8-bit frames ends at 1071, padded to 1072, with a FORM size of 1064.
    const qint64 end = ssnd + 16 + soundBytes;
    const qint64 padded = end + (end & 1);
    // The steps run in order and the first failure stops the rest. The pad byte is the string's
    // terminating zero.
    const bool written = writeBe32(file, comm + 2, frames) &&
                         writeBe32(file, ssnd + 4, 8 + soundBytes) && file.resize(padded) &&
                         (padded == end || (file.seek(end) && file.write("", 1) == 1)) &&
                         writeBe32(file, 4, padded - 8) && file.flush();
    return written ? QString() : file.errorString();
}
