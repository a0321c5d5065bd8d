#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QProcess;

// A fresh config folder for the settings store (XDG_CONFIG_HOME), removed at the end.
class IsolatedConfig {
public:
    IsolatedConfig();
    ~IsolatedConfig();
    QString folder() const { return dir_.path(); }
    QString storeFile() const;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// Runs a command through /bin/sh -c and returns its exit code; standard output in *out.
int runShell(const QString& command, QString* out = nullptr);
// Starts a program in a process of its own with the config folder as XDG_CONFIG_HOME and HOME,
// as another user when given.
void startProgram(QProcess& process, const QString& program, const QStringList& arguments,
                  const QString& configFolder, const QString& asUser = QString());
// The standard output of a program started so, once it has ended well; or "(helper failed)".
QString programOutput(QProcess& process);
// Starts a program as startProgram does and returns programOutput.
QString runProgram(const QString& program, const QStringList& arguments,
                   const QString& configFolder, const QString& asUser = {});
// An unprivileged account for permission tests (the tests run as root), or empty if none.
QString unprivilegedUser();
