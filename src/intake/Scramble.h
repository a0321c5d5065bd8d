#pragma once

#include <QByteArray>
#include <QString>

// The light scrambling of the recorded sample list: each byte moves up by the code of the key's
// letter at its place, wrapping within 1 to 255. It hides nothing from a determined reader; it
// only keeps the stored value from being edited by accident.
inline const QString kScrambleKey = QStringLiteral("mirthwax");

// On bytes: every byte from 1 to 255 comes back whole.
QByteArray ScrambleBytes(const QByteArray& bytes, const QByteArray& key);
QByteArray UnscrambleBytes(const QByteArray& bytes, const QByteArray& key);

// On text: the UTF-8 bytes of the text are scrambled and kept as Latin-1 text, so any path
// comes back whole.
QString ScrambleText(const QString& text, const QString& key);
QString UnscrambleText(const QString& text, const QString& key);
