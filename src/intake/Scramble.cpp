/*
 * Shifts each byte by the matching key byte, cycling through the key, and shifts it back the same
 * way.
 */
#include "intake/Scramble.h"

namespace {

// direction +1 scrambles, -1 unscrambles.
QByteArray shiftBytes(const QByteArray& bytes, const QByteArray& key, int direction) {
    QByteArray result(bytes.size(), Qt::Uninitialized);
    // An empty key leaves the bytes unchanged.
    if (key.isEmpty()) {
        return bytes;
    }
    qsizetype q = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int c = static_cast<unsigned char>(bytes[i]);
        const int k = static_cast<unsigned char>(key[q]);
        q = (q + 1) % key.size();
        // Wrapping by 255 keeps results within 1 to 255: scrambling 250 with a key byte of 10
        // gives 260, then 5; unscrambling 5 gives -5, then 250.
        int v = c + direction * k;
        if (v > 255) {
            v -= 255;
        } else if (v < 1) {
            v += 255;
        }
        result[i] = static_cast<char>(v);
    }
    return result;
}

}  // namespace

QByteArray ScrambleBytes(const QByteArray& bytes, const QByteArray& key) {
    return shiftBytes(bytes, key, +1);
}

QByteArray UnscrambleBytes(const QByteArray& bytes, const QByteArray& key) {
    return shiftBytes(bytes, key, -1);
}

QString ScrambleText(const QString& text, const QString& key) {
    return QString::fromLatin1(ScrambleBytes(text.toUtf8(), key.toUtf8()));
}

QString UnscrambleText(const QString& text, const QString& key) {
    // Latin-1 turns each stored character back into the one byte it was made from.
    return QString::fromUtf8(UnscrambleBytes(text.toLatin1(), key.toUtf8()));
}
