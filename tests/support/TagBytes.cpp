/*
 * Assembles ID3v2 tags and RIFF chunks byte by byte, with each helper returning one field or
 * structure. Frame bodies come from the text, picture and comment helpers. Id3Tag adds each
 * frame's header, applies encryption and unsynchronisation as the version requires, and wraps the
 * frames in the ten-byte tag header. Chunk and InfoChunk build little-endian RIFF chunks, and
 * AppendChunks writes them onto an existing WAV.
 */
#include "support/TagBytes.h"

#include <QFile>
#include <QtEndian>

namespace TagBytes {

namespace {

// Most significant byte first; be(0x0102, 2) gives 01 02.
QByteArray be(quint32 value, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) {
        out += char((value >> (8 * i)) & 0xFF);
    }
    return out;
}

QByteArray synchsafe(quint32 value) {
    // Seven bits per byte with each top bit clear, so 128 becomes 00 00 01 00.
    return be(((value & 0x0FE00000) << 3) | ((value & 0x001FC000) << 2) |
                  ((value & 0x00003F80) << 1) | (value & 0x7F),
              4);
}

// A 00 after each FF that a reader could take for a sync or that ends the data.
QByteArray unsynchronised(const QByteArray& data) {
    QByteArray out;
    for (qsizetype i = 0; i < data.size(); ++i) {
        out += data[i];
        const auto next = i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) : 0;
        // A zero is added after FF when the next byte is 00 or from E0 up, or when FF ends the
        // data: FF E1 becomes FF 00 E1.
        if (static_cast<unsigned char>(data[i]) == 0xFF && (next == 0 || next >= 0xE0)) {
            out += '\0';
        }
    }
    return out;
}

QByteArray utf16(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

}  // namespace

QByteArray Latin1Text(const QString& text) {
    return '\0' + text.toLatin1();
}

QByteArray Utf16Text(const QString& text) {
    return "\x01\xFF\xFE" + utf16(text);
}

QByteArray Utf8Text(const QStringList& values) {
    return '\x03' + values.join(QChar(0)).toUtf8();
}

QByteArray PictureBody(const QByteArray& picture, int version) {
    // In v2.3 and v2.4 the format and the description carry their NUL terminators; the three
    // letters used in v2.2 have none.
    return '\0' + (version == 2 ? QByteArray("JPG") : QByteArray("image/jpeg", 11)) + '\x03' +
           QByteArray("Cover", 6) + picture;
}

QByteArray CommentBody(const QString& description, const QString& text) {
    return "\x01" + QByteArray("eng") + "\xFF\xFE" + utf16(description) + QByteArray(2, '\0') +
           "\xFF\xFE" + utf16(text);
}

QByteArray JpegLike(int size) {
    QByteArray picture("\xFF\xD8\xFF\xE0", 4);
    for (int i = 0; picture.size() < size; ++i) {
        picture += i % 3 == 0   ? QByteArray("\xFF\x00", 2)
                   : i % 3 == 1 ? QByteArray("\xFF\xE1", 2)
                                : QByteArray(1, char(i & 0x7F));
    }
    // The result is exactly size bytes and ends in FF D9.
    picture.truncate(size - 2);
    return picture + "\xFF\xD9";
}

QByteArray Id3Tag(int version, const QList<Frame>& frames, bool unsynchronised_) {
    QByteArray all;
    for (const Frame& frame : frames) {
        QByteArray body = frame.body;
        quint16 flags = 0;
        if (frame.encrypted) {
            body.prepend('\x80');  // the method, registered by an ENCR frame
            flags |= version == 4 ? 0x0004 : 0x0040;
        }
        if (version == 4 && (unsynchronised_ || frame.unsynchronised)) {
            body = unsynchronised(body);
            flags |= 0x0002;
        }
        if (version == 2) {
            // A v2.2 frame header holds only the id and a three-byte size; the flags worked out
            // above are not written.
            all += frame.id + be(static_cast<quint32>(body.size()), 3) + body;
        } else {
            // A v2.3 size counts the body before tag-wide unsynchronisation; a v2.4 size is
            // synchsafe and counts the body after the frame's own unsynchronisation.
            all += frame.id +
                   (version == 4 ? synchsafe(static_cast<quint32>(body.size()))
                                 : be(static_cast<quint32>(body.size()), 4)) +
                   be(flags, 2) + body;
        }
    }
    if (version == 3 && unsynchronised_) {
        all = unsynchronised(all);
    }
    return "ID3" + QByteArray(1, char(version)) + '\0' + char(unsynchronised_ ? 0x80 : 0) +
           synchsafe(static_cast<quint32>(all.size())) + all;
}

QByteArray Le16(int value) {
    const quint16 bytes = qToLittleEndian(static_cast<quint16>(value));
    return QByteArray(reinterpret_cast<const char*>(&bytes), 2);
}

QByteArray Le32(qint64 value) {
    const quint32 bytes = qToLittleEndian(static_cast<quint32>(value));
    return QByteArray(reinterpret_cast<const char*>(&bytes), 4);
}

QByteArray Chunk(const QByteArray& id, const QByteArray& data) {
    // An odd size takes a pad byte that the size field does not count: 5 data bytes make a 14-byte
    // chunk.
    return id + Le32(static_cast<quint32>(data.size())) + data +
           (data.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

QByteArray InfoChunk(const QList<std::pair<QByteArray, QByteArray>>& fields) {
    QByteArray data = "INFO";
    for (const auto& [id, bytes] : fields) {
        data += Chunk(id, bytes + '\0');
    }
    return Chunk("LIST", data);
}

bool AppendChunks(const QString& wav, const QByteArray& chunks) {
    QFile file(wav);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    QByteArray bytes = file.readAll();
    // Pads the existing data to an even length so the appended chunks start at an even offset.
    if (bytes.size() % 2) {
        bytes += '\0';
    }
    bytes += chunks;
    // The RIFF size at offset 4 counts everything after the first eight bytes.
    bytes.replace(4, 4, Le32(static_cast<quint32>(bytes.size() - 8)));
    return file.seek(0) && file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace TagBytes
