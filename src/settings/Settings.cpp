/*
 * Keeps the program's per-user text values in an INI file named after the application, in the
 * generic config folder. Writes are handed to StoreWriter. Reads first ask StoreWriter for this
 * run's last value, and only then open the file, so a read sees a write before it reaches the
 * disk. toBool and fromBool convert between the stored text and booleans.
 */
#include "settings/Settings.h"

#include <QSettings>
#include <QStandardPaths>

#include "core/AppError.h"
#include "settings/StoreWriter.h"
#include "settings/WriteFailures.h"

namespace Settings {

QString storeFile() {
    // Looked up at every use, so the folder follows XDG_CONFIG_HOME as it is now.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + kApplication + QLatin1String(".ini");
}

QString keyPath(const Key& key) {
    // The section comes first, then the key's name, for example "<section>/Output Folder".
    return kSection + QLatin1Char('/') + key.name;
}

QString read(const Key& key) {
    return read(key, key.defaultValue);
}

QString read(const Key& key, const QString& fallback) {
    const QString file = storeFile();
    // What this run wrote stands, whether the writer has reached the file yet or not.
    if (const std::optional<QString> written = StoreWriter::lastPut(file, keyPath(key))) {
        return *written;
    }
    QSettings store(file, QSettings::IniFormat);
    const QVariant value = store.value(keyPath(key));
    // An absent key gives an invalid QVariant; a key stored with empty text returns empty text,
    // not the fallback.
    return value.isValid() ? value.toString() : fallback;
}

void write(const Key& key, const QString& value) {
    StoreWriter::put(storeFile(), keyPath(key), value);
}

void flush() {
    StoreWriter::flush();
}

void setWriteFailureReporter(WriteFailureReporter reporter) {
    WriteFailures::install(std::move(reporter));
}

bool toBool(const QString& text) {
    const QString trimmed = text.trimmed();
    // Case and surrounding spaces are ignored, so " false " reads as false.
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    bool isNumber = false;
    // This is for the older numeric form: "1" and "-1" read as true, "0" and "0.0" as false, and
    // "yes" throws.
    const double number = trimmed.toDouble(&isNumber);
    if (!isNumber) {
        throw AppError(QStringLiteral("Type mismatch"));
    }
    return number != 0.0;
}

QString fromBool(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace Settings
