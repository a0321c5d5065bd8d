#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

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
// Runs a program in a process of its own with the config folder as XDG_CONFIG_HOME and HOME, as
// another user when given; its standard output, or "(helper failed)".
QString runProgram(const QString& program, const QStringList& arguments,
                   const QString& configFolder, const QString& asUser = {});
// An unprivileged account for permission tests (the tests run as root), or empty if none.
QString unprivilegedUser();
