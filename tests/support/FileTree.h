#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class FileList;

// A temporary folder for building small trees of files by their exact bytes.
class FileTree {
public:
    FileTree();
    // Removes the tree whatever its names' bytes (Qt cannot name every one of them).
    ~FileTree();
    FileTree(const FileTree&) = delete;
    FileTree& operator=(const FileTree&) = delete;
    // The tree's root, without a trailing separator.
    QString root() const { return dir_.path(); }
    QByteArray nativeRoot() const;
    // Creates a file (and its folders) under the root; relative path in bytes or text.
    QString file(const QString& relative, const QByteArray& content = "RIFF");
    void file(const QByteArray& relativeBytes);
    QString folder(const QString& relative);
    // A symbolic link at relative pointing to target (taken as it is).
    QString link(const QString& relative, const QString& target);
    void setMode(const QString& relative, mode_t mode);
    // Lets other users read and search the whole tree (for the rights tests).
    void openToEveryone();

private:
    QTemporaryDir dir_;
};

// The paths of all rows, first to last.
QStringList rowPaths(const FileList& list);

// The paths of the relative paths under the folder, in their order.
QStringList PathsUnder(const QString& folder, const QStringList& relative);
// Every ".aif" file below the folder, hidden ones too, relative to it and sorted; links to
// folders are not followed.
QStringList AifFilesBelow(const QString& folder);

// While it lives, this thread's file accesses are checked as an unprivileged user (setfsuid),
// so "permission denied" can happen although the tests run as root. active() is false when
// that is not possible here.
class UnprivilegedFileAccess {
public:
    UnprivilegedFileAccess();
    ~UnprivilegedFileAccess();
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;
    bool active() const { return active_; }

private:
    bool active_ = false;
    uid_t previousUid_ = 0;
    gid_t previousGid_ = 0;
};
