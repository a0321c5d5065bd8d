#include "paths/FileAttributes.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "paths/PathHelpers.h"

std::optional<int> GetFileAttributes(const QString& path) {
    // A trailing separator would make lstat follow a link, so the link itself is asked about
    // without it.
    const QString bare = WithoutTrailingSeparators(path);
    const QByteArray native = nativePath(bare);
    struct stat own {};
    struct stat target {};
    if (bare.isEmpty() || ::lstat(native.constData(), &own) != 0 ||
        ::stat(native.constData(), &target) != 0) {
        return std::nullopt;
    }
    int value = 0;
    if ((target.st_mode & S_IWUSR) == 0) {
        value |= FileAttribute::kReadOnly;
    }
    if (FileNameOfPath(bare).startsWith(QLatin1Char('.'))) {
        value |= FileAttribute::kHidden;
    }
    if (S_ISDIR(target.st_mode)) {
        value |= FileAttribute::kFolder;
    } else if (S_ISREG(target.st_mode)) {
        value |= FileAttribute::kArchive;
    }
    if (S_ISLNK(own.st_mode)) {
        value |= FileAttribute::kReparsePoint;
    }
    return value;
}

bool IsRootFolder(const QString& path) {
    return !path.isEmpty() && WithoutTrailingSeparators(path) == QString(kSep);
}

namespace {

std::optional<FileIdentity> identityOf(const QString& path, bool onlyFolders) {
    struct stat info {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &info) != 0 ||
        (onlyFolders && !S_ISDIR(info.st_mode))) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

}  // namespace

std::optional<FileIdentity> GetFileIdentity(const QString& path) {
    return identityOf(path, false);
}

std::optional<FolderIdentity> GetFolderIdentity(const QString& path) {
    return identityOf(path, true);
}

bool FolderIgnoresCase(const QString& existingFile) {
    QString swapped = FileNameOfPath(existingFile);
    const QString name = swapped;
    for (QChar& c : swapped) {
        c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return swapped != name && PathExists(FolderOfPath(existingFile) + swapped);
}

std::vector<FolderIdentity> FolderAndItsParents(const QString& path) {
    std::vector<FolderIdentity> found;
    char resolved[PATH_MAX];
    if (path.isEmpty() || !::realpath(nativePath(path).constData(), resolved)) {
        return found;
    }
    // Each leading part of the resolved path is a folder that holds the one after it.
    QByteArray folder(resolved);
    for (;;) {
        struct stat info {};
        if (::stat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
            found.emplace_back(info.st_dev, info.st_ino);
        }
        if (folder == "/") {
            break;
        }
        const qsizetype cut = folder.lastIndexOf('/');
        folder.truncate(cut > 0 ? cut : 1);
    }
    return found;
}
