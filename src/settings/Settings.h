#pragma once

#include <QString>

// The per-user settings store: text values under application "Quorvane", section
// "Tonvale Software". Every write reaches the disk before it returns.
namespace Settings {

inline const QString kApplication = QStringLiteral("Quorvane");
inline const QString kSection = QStringLiteral("Tonvale Software");

// Reads a value; an absent one yields the default converted to text.
QString read(const QString& key, const QString& defaultValue);
QString read(const QString& key, int defaultValue);
QString read(const QString& key, bool defaultValue);

// Writes a value; throws AppError when it could not be stored.
void write(const QString& key, const QString& value);

// For handlers without an error trap: a write that fails is told once, in one box, and not
// again until a write has succeeded.
void writeOrTellOnce(const QString& key, const QString& value);

// "True"/"False"; a number reads as false when 0 and true otherwise. Anything else throws
// "Type mismatch".
bool toBool(const QString& text);
QString fromBool(bool value);

// The file that holds the values (for messages and tests).
QString storeFile();

}  // namespace Settings
