#include "support/TestEnvironment.h"

#include <QProcess>
#include <QtGlobal>

#include "settings/Settings.h"

IsolatedConfig::IsolatedConfig() : previous_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
}

IsolatedConfig::~IsolatedConfig() {
    qputenv("XDG_CONFIG_HOME", previous_);
}

QString IsolatedConfig::storeFile() const {
    return Settings::storeFile();
}

int runShell(const QString& command, QString* out) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    process.waitForFinished(-1);
    if (out) {
        *out = QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString unprivilegedUser() {
    for (const QString& name : {QStringLiteral("nobody"), QStringLiteral("daemon")}) {
        if (runShell(QStringLiteral("id -u %1 >/dev/null 2>&1").arg(name)) == 0) {
            return name;
        }
    }
    return {};
}
