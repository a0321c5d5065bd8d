#pragma once

#include <QString>
#include <functional>

// The per-user settings store: text values under application "Quorvane", section
// "Tonvale Software". Every write reaches the disk before it returns.
namespace Settings {

inline const QString kApplication = QStringLiteral("Quorvane");
inline const QString kSection = QStringLiteral("Tonvale Software");

// Reads a value; an absent one yields the default converted to text. There is no boolean
// default: a quoted default such as "wav" must reach the text form, not turn into "True".
QString read(const QString& key, const QString& defaultValue);
QString read(const QString& key, int defaultValue);
QString read(const QString& key, bool defaultValue) = delete;

// Writes a value. A write that fails does not stop the caller: it goes to the reporter, the
// first time only after each installation of one, since one failure says all there is to say.
void write(const QString& key, const QString& value);

// Told the settings file and the system's reason when a write fails.
using WriteFailureReporter = std::function<void(const QString& file, const QString& reason)>;
// Installed once at start by the program; installing starts the "first failure" afresh.
void setWriteFailureReporter(WriteFailureReporter reporter);

// "True"/"False"; a number reads as false when 0 and true otherwise. Anything else throws
// "Type mismatch".
bool toBool(const QString& text);
QString fromBool(bool value);

// The file that holds the values (for messages and tests).
QString storeFile();

}  // namespace Settings
