#include "conversion/OutputPath.h"

#include "paths/PathHelpers.h"

QString OutputPathFor(const QString& source, const OutputChoice& choice) {
    const QString name = StripExtension(FileNameOfPath(source)) + QStringLiteral(".aif");
    if (choice.folderOption) {
        return choice.folderText + kSep + name;
    }
    if (choice.besideOption) {
        return FolderOfPath(source) + kSep + name;
    }
    return {};
}
