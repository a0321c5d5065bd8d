#include "conversion/OutputPath.h"

#include <sys/stat.h>

#include "paths/PathHelpers.h"

QString OutputPathFor(const QString& source, bool folderOption, bool besideOption,
                      const QString& folderText) {
    const QString name = StripExtension(FileNameOfPath(source)) + QStringLiteral(".aif");
    if (folderOption) {
        return folderText + kSep + name;
    }
    if (besideOption) {
        return FolderOfPath(source) + kSep + name;
    }
    return {};
}

bool IsSameFile(const QString& source, const QString& output) {
    if (source == output) {
        return true;
    }
    struct stat sourceInfo {};
    struct stat outputInfo {};
    return ::stat(nativePath(source).constData(), &sourceInfo) == 0 &&
           ::stat(nativePath(output).constData(), &outputInfo) == 0 &&
           sourceInfo.st_dev == outputInfo.st_dev && sourceInfo.st_ino == outputInfo.st_ino;
}
