/*
 * Installs a settings write-failure reporter that shows a warning box, and removes it when the
 * window is destroyed.
 */
#include "app/SettingsWarning.h"

#include <QObject>

#include "settings/Settings.h"
#include "shell/Dialogs.h"

QString SettingsFailureText(const QString& file, const QString& reason) {
    return QStringLiteral(
               "Tonvale could not save its settings to %1: %2. Your choices apply until you "
               "close the program.")
        .arg(file, reason);
}

void WarnOfSettingsFailures(QObject* window) {
    Settings::setWriteFailureReporter([](const QString& file, const QString& reason) {
        MsgBox(SettingsFailureText(file, reason), MsgButtons::Ok, MsgIcon::Warning);
    });
    // Without this reset, a write that failed after the window is gone would still call the
    // box-showing reporter.
    QObject::connect(window, &QObject::destroyed,
                     [] { Settings::setWriteFailureReporter(nullptr); });
}
