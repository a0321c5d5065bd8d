/*
 * Builds throwaway file trees in a QTemporaryDir for tests: files from text or raw byte paths,
 * folders, symbolic links and mode changes. The whole tree is removed through std::filesystem,
 * because the constructor turns auto-removal off. Free helpers list a FileList's row paths, put a
 * folder in front of relative paths and collect the .aif files below a folder.
 * UnprivilegedFileAccess switches this thread's filesystem uid and gid to the unprivileged test
 * user for its lifetime and restores them when it is destroyed.
 */
#include "support/FileTree.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "common/FileList.h"
#include "support/TestEnvironment.h"

FileTree::FileTree() {
    // Removal is left to the destructor, which works on the encoded native path.
    dir_.setAutoRemove(false);
}

FileTree::~FileTree() {
    std::error_code ignored;
    // Errors go into ignored, so a tree that cannot be fully removed never throws out of the
    // destructor.
    std::filesystem::remove_all(std::filesystem::path(nativeRoot().toStdString()), ignored);
}

QByteArray FileTree::nativeRoot() const {
    return QFile::encodeName(root());
}

QString FileTree::file(const QString& relative, const QByteArray& content) {
    const QString path = root() + QLatin1Char('/') + relative;
    // mkpath creates every missing parent folder, so relative may name nested folders that do not
    // exist yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size()) {
        // qFatal ends the test program, so a caller never receives the path of a file that was not
        // fully written.
        qFatal("cannot create %s", qPrintable(path));
    }
    return path;
}

void FileTree::file(const QByteArray& relativeBytes) {
    const QByteArray path = nativeRoot() + '/' + relativeBytes;
    // O_TRUNC empties an existing file, and the file is left with zero bytes, unlike the text
    // overload's default content.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        qFatal("cannot create %s", path.constData());
    }
    ::close(fd);
}

QString FileTree::folder(const QString& relative) {
    const QString path = root() + QLatin1Char('/') + relative;
    QDir().mkpath(path);
    return path;
}

QString FileTree::link(const QString& relative, const QString& target) {
    const QString path = root() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    // The target is encoded but never resolved, so relative and dangling targets are created
    // exactly as given.
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) !=
        0) {
        qFatal("cannot link %s", qPrintable(path));
    }
    return path;
}

void FileTree::setMode(const QString& relative, mode_t mode) {
    ::chmod(QFile::encodeName(root() + QLatin1Char('/') + relative).constData(), mode);
}

void FileTree::openToEveryone() {
    ::chmod(nativeRoot().constData(), 0755);
}

QStringList rowPaths(const FileList& list) {
    QStringList texts;
    // FileList rows are numbered from 1, so the loop runs from 1 through rowCount inclusive.
    for (int row = 1; row <= list.rowCount(); ++row) {
        texts << list.rowPath(row);
    }
    return texts;
}

QStringList PathsUnder(const QString& folder, const QStringList& relative) {
    QStringList paths;
    for (const QString& path : relative) {
        paths << folder + QLatin1Char('/') + path;
    }
    return paths;
}

QStringList AifFilesBelow(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.aif")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Each hit is made relative to the folder before the sort, so the order is that of the
        // relative paths.
        found << QDir(folder).relativeFilePath(it.next());
    }
    found.sort();
    return found;
}

UnprivilegedFileAccess::UnprivilegedFileAccess() {
    const QString name = unprivilegedUser();
    const passwd* user = name.isEmpty() ? nullptr : ::getpwnam(qPrintable(name));
    // Without a known user, or when not running as root, the object stays inactive and the stored
    // previous ids keep their default of 0.
    if (!user || ::geteuid() != 0) {
        return;
    }
    // Both calls return the earlier ids, which are kept for the destructor to restore.
    previousGid_ = static_cast<gid_t>(::setfsgid(user->pw_gid));
    previousUid_ = static_cast<uid_t>(::setfsuid(user->pw_uid));
    // setfsuid answers with the previous value either way: ask again to see whether it took.
    active_ = static_cast<uid_t>(::setfsuid(user->pw_uid)) == user->pw_uid;
}

UnprivilegedFileAccess::~UnprivilegedFileAccess() {
    ::setfsuid(previousUid_);
    ::setfsgid(previousGid_);
}
