/*
 * Gives tests an isolated settings folder through XDG_CONFIG_HOME, and runs shell commands and
 * helper programs, optionally under another account through setpriv. startProgram prepares the
 * environment and launches the program; programOutput waits and collects the output; runProgram
 * chains the two.
 */
#include "support/TestEnvironment.h"

#include <QDebug>
#include <QProcess>
#include <QtGlobal>

#include "settings/Settings.h"

IsolatedConfig::IsolatedConfig() : previous_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
}

IsolatedConfig::~IsolatedConfig() {
    // Writes still on their way would land in a folder that is being removed.
    Settings::flush();
    qputenv("XDG_CONFIG_HOME", previous_);
}

QString IsolatedConfig::storeFile() const {
    return Settings::storeFile();
}

int runShell(const QString& command, QString* out) {
    QProcess process;
    // Standard error goes to the test's own, so only standard output is captured.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    process.waitForFinished(-1);
    if (out) {
        *out = QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void startProgram(QProcess& process, const QString& program, const QStringList& arguments,
                  const QString& configFolder, const QString& asUser) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    // Both variables name the config folder, so the program finds no settings under the runner's
    // own home.
    environment.insert(QStringLiteral("HOME"), configFolder);
    // The child does not inherit the runner's runtime folder.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    process.setProcessEnvironment(environment);
    if (asUser.isEmpty()) {
        process.start(program, arguments);
    } else {
        QString group;
        // id -g gives the account's primary group, followed by a newline that is trimmed below.
        runShell(QStringLiteral("id -g ") + asUser, &group);
        // setpriv sets the real and effective user and group, and that account's supplementary
        // groups, before it runs the program.
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=") + asUser,
                                  QStringLiteral("--regid=") + group.trimmed(),
                                  QStringLiteral("--init-groups"), program} +
                          arguments);
    }
}

QString programOutput(QProcess& process) {
    // Waits up to 60 s. A timeout, a crash or a non-zero exit returns the marker text and logs
    // standard error.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << "helper failed:" << process.readAllStandardError();
        return QStringLiteral("(helper failed)");
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString runProgram(const QString& program, const QStringList& arguments,
                   const QString& configFolder, const QString& asUser) {
    QProcess process;
    startProgram(process, program, arguments, configFolder, asUser);
    return programOutput(process);
}

QString unprivilegedUser() {
    for (const QString& name : {QStringLiteral("nobody"), QStringLiteral("daemon")}) {
        // id exits with 0 only when the account exists; its output is discarded.
        if (runShell(QStringLiteral("id -u %1 >/dev/null 2>&1").arg(name)) == 0) {
            return name;
        }
    }
    return {};
}
