/*
 * Builds result paths from the window's output choice; the chosen folder takes precedence over the
 * source's own folder.
 */
#include "conversion/OutputPath.h"

#include <QStringList>

#include "paths/PathHelpers.h"

QString SubFolderOf(const QString& source, const QString& root) {
    if (root.isEmpty()) {
        return {};
    }
    // The trailing separator keeps a root "/music" from matching a folder such as "/musical".
    const QString prefix = WithTrailingSeparator(root);
    const QString folder = FolderOfPath(source);
    if (!folder.startsWith(prefix)) {
        return {};
    }
    // With root "/m" and source "/m/A/B/x.wav" the names are A and B, giving "A/B"; empty names
    // from doubled separators are dropped.
    const QStringList names = folder.mid(prefix.size()).split(kSep, Qt::SkipEmptyParts);
    // A walk finds no such names; a path that holds one would lead out of the chosen folder.
    for (const QString& name : names) {
        if (name == QLatin1String(".") || name == QLatin1String("..")) {
            return {};
        }
    }
    return names.join(kSep);
}

QString OutputPathFor(const QString& source, const QString& root, const OutputChoice& choice) {
    const QString name = StripExtension(FileNameOfPath(source)) + kResultExtension;
    if (choice.folderOption) {
        const QString subFolder = choice.keepSubFolders ? SubFolderOf(source, root) : QString();
        if (!subFolder.isEmpty()) {
            return choice.folderText + kSep + subFolder + kSep + name;
        }
        return choice.folderText + kSep + name;
    }
    if (choice.besideOption) {
        return FolderOfPath(source) + kSep + name;
    }
    return {};
}
