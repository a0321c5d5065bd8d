/*
 * Derives attribute bits and on-disk identities from stat and lstat results asked through
 * StatusOf. FolderAndItsParents instead resolves the path with realpath and climbs it to the root.
 */
#include "paths/FileAttributes.h"

#include <climits>
#include <cstdlib>

#include "paths/FileStatus.h"
#include "paths/PathHelpers.h"

std::optional<int> GetFileAttributes(const QString& path) {
    // A trailing separator would make lstat follow a link, so the link itself is asked about
    // without it.
    const QString bare = WithoutTrailingSeparators(path);
    const std::optional<struct stat> own = StatusOf(bare, Links::DoNotFollow);
    // Both the path's own status and its target's are needed, so a dangling link gives no answer.
    const std::optional<struct stat> target = own ? StatusOf(bare) : std::nullopt;
    if (!own || !target) {
        return std::nullopt;
    }
    int value = 0;
    if ((target->st_mode & S_IWUSR) == 0) {
        value |= FileAttribute::kReadOnly;
    }
    // Hidden goes by the path's own last name, a link's rather than its target's.
    if (FileNameOfPath(bare).startsWith(QLatin1Char('.'))) {
        value |= FileAttribute::kHidden;
    }
    if (S_ISDIR(target->st_mode)) {
        value |= FileAttribute::kFolder;
    } else if (S_ISREG(target->st_mode)) {
        value |= FileAttribute::kArchive;
    }
    // For example, a link named without a leading dot that leads to a writable folder gives 16 +
    // 1024 = 1040.
    if (S_ISLNK(own->st_mode)) {
        value |= FileAttribute::kReparsePoint;
    }
    return value;
}

bool IsRootFolder(const QString& path) {
    return !path.isEmpty() && WithoutTrailingSeparators(path) == QString(kSep);
}

namespace {

std::optional<FileIdentity> identityOf(const QString& path, bool onlyFolders) {
    const std::optional<struct stat> status = StatusOf(path);
    if (!status || (onlyFolders && !S_ISDIR(status->st_mode))) {
        return std::nullopt;
    }
    return FileIdentity{status->st_dev, status->st_ino};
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
    // A name with no letters swaps to itself and gives false, since nothing can be told from it.
    return swapped != name && PathExists(FolderOfPath(existingFile) + swapped);
}

std::vector<FolderIdentity> FolderAndItsParents(const QString& path) {
    std::vector<FolderIdentity> found;
    char resolved[PATH_MAX];
    // realpath fails for a missing path or a broken link along it, and the list stays empty.
    if (path.isEmpty() || !::realpath(nativePath(path).constData(), resolved)) {
        return found;
    }
    // Each leading part of the resolved path is a folder that holds the one after it.
    QByteArray folder(resolved);
    for (;;) {
        const std::optional<struct stat> status = StatusOfNative(folder);
        if (status && S_ISDIR(status->st_mode)) {
            found.emplace_back(status->st_dev, status->st_ino);
        }
        if (folder == "/") {
            break;
        }
        const qsizetype cut = folder.lastIndexOf('/');
        // For example, /home/a goes to /home, then to /, where the loop stops; a cut at index 0
        // keeps the root's slash.
        folder.truncate(cut > 0 ? cut : 1);
    }
    return found;
}
