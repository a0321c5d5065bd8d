#include "paths/FolderListing.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <QFile>
#include <cerrno>
#include <memory>

#include "paths/PathHelpers.h"

namespace {

using OpenFolder = std::unique_ptr<DIR, int (*)(DIR*)>;

OpenFolder openFolder(const QByteArray& nativeFolder) {
    return {::opendir(nativeFolder.constData()), ::closedir};
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

bool IsExistingFile(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

QStringList ListFilesInFolder(const QString& folder, const QString& pattern) {
    QString prefix = folder;
    if (!prefix.endsWith(kSep)) {
        prefix += kSep;
    }
    const bool everyName = pattern == QLatin1String("*.*");
    const QByteArray nativePattern = nativePath(pattern);
    const QByteArray nativeFolder = nativePath(prefix);

    QStringList names;
    const OpenFolder dir = openFolder(nativeFolder);
    if (!dir) {
        return names;
    }
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (isDotOrDotDot(name)) {
            continue;
        }
        if (entry->d_type == DT_DIR) {
            continue;
        }
        if (!everyName && ::fnmatch(nativePattern.constData(), name, FNM_CASEFOLD) != 0) {
            continue;
        }
        // The listing already tells a regular file; links and unknown kinds are followed.
        if (entry->d_type != DT_REG) {
            struct stat info {};
            if (::fstatat(fd, name, &info, 0) != 0 || !S_ISREG(info.st_mode)) {
                continue;
            }
        }
        // A name that is not valid UTF-8 has no text that names it again: leave it out rather
        // than hand on a path that does not exist.
        QString decoded = QFile::decodeName(name);
        if (QFile::encodeName(decoded) == QByteArrayView(name)) {
            names.append(std::move(decoded));
        }
    }
    return names;
}

SubFolderListing ListSubFolders(const QString& folder) {
    SubFolderListing listing;
    const OpenFolder dir = openFolder(nativePath(folder));
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    const int fd = ::dirfd(dir.get());
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            listing.error = errno;
            break;
        }
        const char* name = entry->d_name;
        if (isDotOrDotDot(name)) {
            continue;
        }
        // Only what may be a folder is asked about: plain files cost nothing here.
        if (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) {
            continue;
        }
        struct stat info {};
        if (::fstatat(fd, name, &info, 0) == 0 && S_ISDIR(info.st_mode)) {
            listing.folders.push_back({QByteArray(name), {info.st_dev, info.st_ino}});
        }
    }
    return listing;
}
