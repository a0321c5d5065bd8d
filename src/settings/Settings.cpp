#include "settings/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "core/AppError.h"

namespace Settings {

namespace {

struct WriteFailureState {
    WriteFailureReporter reporter;
    bool told = false;
};

WriteFailureState& writeFailureState() {
    static WriteFailureState report;
    return report;
}

// QSettings tells only that writing failed; asking the file system again gives the reason.
QString writeFailureReason(const QString& file) {
    if (QFileInfo::exists(file)) {
        QFile existing(file);
        if (!existing.open(QIODevice::ReadWrite)) {
            return existing.errorString();
        }
    } else {
        QTemporaryFile probe(file);
        if (!probe.open()) {
            return probe.errorString();
        }
    }
    return QStringLiteral("the file could not be written");
}

void tellWriteFailure() {
    WriteFailureState& report = writeFailureState();
    if (report.told) {
        return;
    }
    report.told = true;
    const QString file = storeFile();
    const QString reason = writeFailureReason(file);
    if (report.reporter) {
        report.reporter(file, reason);
    } else {
        qWarning("The settings could not be saved to %s: %s", qPrintable(file), qPrintable(reason));
    }
}

}  // namespace

QString storeFile() {
    // Looked up at every use, so the folder follows XDG_CONFIG_HOME as it is now.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + kApplication + QLatin1String(".ini");
}

QString keyPath(const Key& key) {
    return kSection + QLatin1Char('/') + key.name;
}

QString read(const Key& key) {
    return read(key, key.defaultValue);
}

QString read(const Key& key, const QString& fallback) {
    QSettings store(storeFile(), QSettings::IniFormat);
    const QVariant value = store.value(keyPath(key));
    return value.isValid() ? value.toString() : fallback;
}

void write(const Key& key, const QString& value) {
    QSettings store(storeFile(), QSettings::IniFormat);
    store.setValue(keyPath(key), value);
    store.sync();
    // A file with lines that do not parse gives FormatError, yet the value is written all the
    // same (and the file written anew without them): only a refused write is a failure.
    if (store.status() == QSettings::AccessError) {
        tellWriteFailure();
    }
}

void setWriteFailureReporter(WriteFailureReporter reporter) {
    writeFailureState() = {std::move(reporter), false};
}

bool toBool(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    bool isNumber = false;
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
