#include "settings/Settings.h"

#include <QSettings>
#include <QStandardPaths>

#include "core/AppError.h"
#include "shell/Dialogs.h"

namespace Settings {

namespace {

QString keyPath(const QString& key) {
    return kSection + QLatin1Char('/') + key;
}

bool& writeFailureTold() {
    static bool told = false;
    return told;
}

}  // namespace

QString storeFile() {
    // Looked up at every use, so the folder follows XDG_CONFIG_HOME as it is now.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + kApplication + QLatin1String(".ini");
}

QString read(const QString& key, const QString& defaultValue) {
    QSettings store(storeFile(), QSettings::IniFormat);
    const QVariant value = store.value(keyPath(key));
    return value.isValid() ? value.toString() : defaultValue;
}

QString read(const QString& key, int defaultValue) {
    return read(key, QString::number(defaultValue));
}

QString read(const QString& key, bool defaultValue) {
    return read(key, fromBool(defaultValue));
}

void write(const QString& key, const QString& value) {
    QSettings store(storeFile(), QSettings::IniFormat);
    store.setValue(keyPath(key), value);
    store.sync();
    if (store.status() != QSettings::NoError) {
        throw AppError(
            QStringLiteral("The setting \"%1\" could not be saved in %2.").arg(key, storeFile()));
    }
    writeFailureTold() = false;
}

void writeOrTellOnce(const QString& key, const QString& value) {
    try {
        write(key, value);
    } catch (const AppError& failure) {
        if (!writeFailureTold()) {
            writeFailureTold() = true;
            MsgBox(failure.description() +
                       QStringLiteral("\r\n\r\nYour choices are not remembered until this "
                                      "is mended."),
                   MsgButtons::Ok, MsgIcon::Warning);
        }
    }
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
