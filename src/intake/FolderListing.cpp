/*
 * Reads one folder with opendir and stat, keeping the regular files whose names match a case-blind
 * pattern.
 */
#include "intake/FolderListing.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <QFile>
#include <memory>

#include "paths/PathHelpers.h"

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
    // Skipping fnmatch for "*.*" also takes names without a dot, such as "README", which the
    // pattern itself would refuse.
    const bool everyName = pattern == QLatin1String("*.*");
    const QByteArray nativePattern = nativePath(pattern);
    const QByteArray nativeFolder = nativePath(prefix);

    QStringList names;
    // closedir runs on every return once the folder has been opened.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(nativeFolder.constData()), ::closedir);
    if (!dir) {
        return names;
    }
    QByteArray full = nativeFolder;
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        // Entries reported as folders are dropped without a stat; unknown types and links fall
        // through to the stat below.
        if (entry->d_type == DT_DIR) {
            continue;
        }
        if (!everyName && ::fnmatch(nativePattern.constData(), name, FNM_CASEFOLD) != 0) {
            continue;
        }
        // The buffer keeps the folder prefix and swaps only the name. stat follows links, so a
        // link to a file counts and a dangling one does not.
        full.truncate(nativeFolder.size());
        full.append(name);
        struct stat info {};
        if (::stat(full.constData(), &info) == 0 && S_ISREG(info.st_mode)) {
            names.append(QFile::decodeName(name));
        }
    }
    return names;
}
