#pragma once

#include <QString>

class QObject;

// Has a settings write that fails said once, in a plain warning box: the program goes on with
// the user's choices for as long as it runs. Installed by the main window at its creation, so
// each start of the program says it again, and in force while that window lives.
void WarnOfSettingsFailures(QObject* window);

// The warning's text.
QString SettingsFailureText(const QString& file, const QString& reason);
