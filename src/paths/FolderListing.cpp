#include "paths/FolderListing.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <QCollator>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <numeric>

#include "paths/FileStatus.h"
#include "paths/PathHelpers.h"

namespace {

using OpenFolder = std::unique_ptr<DIR, int (*)(DIR*)>;

OpenFolder openFolder(const QByteArray& nativeFolder) {
    return {::opendir(nativeFolder.constData()), ::closedir};
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Hands each entry of the folder but "." and ".." to take. Returns 0 at the folder's end, or the
// errno of a read that failed: readdir answers null both ways, and only errno tells them apart.
template <typename Take>
int readEntries(DIR* dir, Take take) {
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            return errno;
        }
        if (!isDotOrDotDot(entry->d_name)) {
            take(*entry);
        }
    }
}

QCollator makeFileManagerCollator() {
    // The C locale's collation ignores numeric mode and sorts accented letters after "z": where
    // the user has no language set, a neutral one stands in.
    QLocale locale;
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Made once: a walk lists thousands of folders, and opening a collation costs more than
// sorting a small folder.
const QCollator& fileManagerCollator() {
    static const QCollator collator = makeFileManagerCollator();
    return collator;
}

// The order of the names, as indexes: each key is made once, so a large folder sorts quickly.
std::vector<size_t> orderAsShown(const QList<QByteArray>& bytes) {
    std::vector<size_t> order(static_cast<size_t>(bytes.size()));
    std::iota(order.begin(), order.end(), size_t{0});
    if (order.size() < 2) {
        return order;
    }
    const QCollator& collator = fileManagerCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(bytes.size()));
    for (const QByteArray& name : bytes) {
        keys.push_back(collator.sortKey(QFile::decodeName(name)));
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int byCollation = keys[a].compare(keys[b]);
        return byCollation != 0
                   ? byCollation < 0
                   : bytes[static_cast<qsizetype>(a)] < bytes[static_cast<qsizetype>(b)];
    });
    return order;
}

}  // namespace

bool IsExistingFile(const QString& path) {
    const std::optional<struct stat> status = StatusOf(path);
    return status && S_ISREG(status->st_mode);
}

void SortAsShown(QStringList& names) {
    QList<QByteArray> bytes;
    bytes.reserve(names.size());
    for (const QString& name : names) {
        bytes.append(QFile::encodeName(name));
    }
    QStringList sorted;
    sorted.reserve(names.size());
    for (const size_t index : orderAsShown(bytes)) {
        sorted.append(names[static_cast<qsizetype>(index)]);
    }
    names = std::move(sorted);
}

FileListing ReadFileListing(const QString& folder, const QString& pattern) {
    const QString prefix = WithTrailingSeparator(folder);
    const bool everyName = pattern == QLatin1String("*.*");
    const QByteArray nativePattern = nativePath(pattern);
    const QByteArray nativeFolder = nativePath(prefix);

    FileListing listing;
    const OpenFolder dir = openFolder(nativeFolder);
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    const int fd = ::dirfd(dir.get());
    listing.error = readEntries(dir.get(), [&](const dirent& entry) {
        const char* name = entry.d_name;
        if (entry.d_type == DT_DIR) {
            return;
        }
        if (!everyName && ::fnmatch(nativePattern.constData(), name, FNM_CASEFOLD) != 0) {
            return;
        }
        // The listing already tells a regular file; links and unknown kinds are followed.
        if (entry.d_type != DT_REG) {
            struct stat info {};
            if (::fstatat(fd, name, &info, 0) != 0 || !S_ISREG(info.st_mode)) {
                return;
            }
        }
        std::optional<QString> decoded = DecodeExactly(name);
        if (decoded && std::none_of(decoded->cbegin(), decoded->cend(), IsControlCharacter)) {
            listing.names.append(std::move(*decoded));
        } else {
            listing.unusable.append(QByteArray(name));
        }
    });
    SortAsShown(listing.names);
    return listing;
}

QStringList ListFilesInFolder(const QString& folder, const QString& pattern) {
    return ReadFileListing(folder, pattern).names;
}

SubFolderListing ListSubFolders(const QString& folder) {
    SubFolderListing listing;
    const OpenFolder dir = openFolder(nativePath(folder));
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    const int fd = ::dirfd(dir.get());
    std::vector<SubFolder> found;
    listing.error = readEntries(dir.get(), [&](const dirent& entry) {
        // Only what may be a folder is asked about: plain files cost nothing here.
        if (entry.d_type != DT_DIR && entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
            return;
        }
        struct stat info {};
        if (::fstatat(fd, entry.d_name, &info, 0) == 0 && S_ISDIR(info.st_mode)) {
            found.push_back({QByteArray(entry.d_name), {info.st_dev, info.st_ino}});
        }
    });
    QList<QByteArray> names;
    names.reserve(static_cast<qsizetype>(found.size()));
    for (const SubFolder& sub : found) {
        names.append(sub.name);
    }
    for (const size_t index : orderAsShown(names)) {
        listing.folders.push_back(std::move(found[index]));
    }
    return listing;
}
