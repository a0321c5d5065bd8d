/*
 * Starts "rm -f" on the path in a child process that deletes itself when it ends. When rm is not
 * found or cannot start, the file is removed in this process instead.
 */
#include "shell/BackgroundRemoval.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "paths/PathHelpers.h"
#include "shell/ChildProcess.h"

void RemoveFileInBackground(const QString& path) {
    // Looked up once per run; empty when rm is not on the PATH.
    static const QString remover = QStandardPaths::findExecutable(QStringLiteral("rm"));
    // Owned by the application, and let go when the application ends first.
    auto* removal = new ChildProcess(QCoreApplication::instance());
    removal->letGo();
    QObject::connect(removal, &ChildProcess::ended, removal, &QObject::deleteLater);
    if (remover.isEmpty() ||
        removal->start({remover, QStringLiteral("-f"), QStringLiteral("--"), path}) != 0) {
        delete removal;
        RemoveFile(path);
    }
}
