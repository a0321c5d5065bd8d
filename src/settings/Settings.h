#pragma once

#include <QString>
#include <functional>

#include "core/Product.h"
#include "settings/SettingKeys.h"

// The per-user settings store: text values under application "Quorvane", in a section named
// after the product. A write is stored at once, for every reader in the program, and reaches the
// disk soon after on a thread of its own, in the order written; at the program's end every write
// is on the disk before it exits.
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

// Writes a value. A write that fails does not stop the caller, and the value stands for the rest
// of the run: the failure goes to the reporter, the first time only after each installation of
// one, since one failure says all there is to say.
void write(const Key& key, const QString& value);
// Returns once every value written before is on the disk, or has failed.
void flush();

// Told the settings file and the system's reason when a write fails, on the thread that
// installed it, through that thread's event loop.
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
