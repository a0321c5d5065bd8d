#pragma once

#include <QString>
#include <functional>

#include "core/Product.h"
#include "settings/SettingKeys.h"

// The per-user settings store: text values under application "Quorvane", in a section named
// after the product. Every write reaches the disk before it returns.
namespace Settings {

inline const QString kApplication = QStringLiteral("Quorvane");
inline const QString kSection = Product::kProductName;

// Reads a value; an absent one yields the key's default.
QString read(const Key& key);
// Reads a value; an absent one yields the fallback (a default known only at run time, or a
// marker that tells absence). There is no boolean fallback: a quoted text such as "wav" must
// stay text, not turn into "True".
QString read(const Key& key, const QString& fallback);
QString read(const Key& key, bool fallback) = delete;

// Writes a value. A write that fails does not stop the caller: it goes to the reporter, the
// first time only after each installation of one, since one failure says all there is to say.
void write(const Key& key, const QString& value);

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
// Where the store file keeps a value: its section and key (for tests that read the file).
QString keyPath(const Key& key);

}  // namespace Settings
