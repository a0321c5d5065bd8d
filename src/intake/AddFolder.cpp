#include "intake/AddFolder.h"

#include <QFile>
#include <cerrno>
#include <set>

#include "common/FileList.h"
#include "intake/WindowYield.h"
#include "paths/FileAttributes.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "shell/ErrorTrap.h"

namespace {

using VisitedFolders = std::set<FolderIdentity>;

// Hidden system folders (22, and 1046 through a link) are not walked, except the root.
bool IsDescendable(const QString& entry) {
    // Only a hidden folder, one whose name starts with ".", can be either: the others need not
    // be asked about, which matters in trees of thousands of folders.
    const QString folder = entry.endsWith(kSep) ? entry.chopped(1) : entry;
    if (IsRootFolder(entry) || !FileNameOfPath(folder).startsWith(QLatin1Char('.'))) {
        return true;
    }
    const int attributes = GetFileAttributes(entry).value_or(0);
    const int hiddenSystemFolder =
        FileAttribute::kFolder | FileAttribute::kSystem | FileAttribute::kHidden;
    return attributes != hiddenSystemFolder &&
           attributes != (hiddenSystemFolder | FileAttribute::kReparsePoint);
}

// Missing rights or a vanished path take the folder out of the walk; other failures do not.
bool IsLostFolderError(int error) {
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR;
}

// A writable hidden file (archive and hidden, nothing else) is left out of the list.
bool IsWritableHiddenFile(const QString& path) {
    return GetFileAttributes(path) == (FileAttribute::kArchive | FileAttribute::kHidden);
}

void GetSubDirectories2016(QStringList& folderList, bool recurse, VisitedFolders& visited) {
    const ErrorTrap trap(TrapId::kGetSubDirectories2016);
    QStringList newList;
    // Entries taken out below must not change which entries this pass looks at.
    const QStringList pass = folderList;
    for (const QString& entry : pass) {
        // The folder test, and the folder's identity for the walk's record of where it has been.
        std::optional<FolderIdentity> identity;
        trap(100, [&] { identity = GetFolderIdentity(entry); });
        if (!identity) {
            continue;
        }
        bool tooLong = false;
        trap(102, [&] { tooLong = nativePath(entry).size() >= kPathLimit; });
        if (tooLong) {
            continue;
        }
        trap(104, [] { YieldToWindow(); });
        bool descend = false;
        trap(106, [&] {
            visited.insert(*identity);
            descend = IsDescendable(entry);
        });
        if (!descend) {
            continue;
        }
        const SubFolderListing listing = ListSubFolders(entry);
        for (const SubFolder& sub : listing.folders) {
            trap(108, [&] {
                YieldToWindow();
                const QString name = QFile::decodeName(sub.name);
                if (sub.name.size() >= kPathLimit || HasUnsafeCharacters(name) ||
                    name.contains(QLatin1Char('?')) || name == QLatin1String(".") ||
                    name == QLatin1String("..")) {
                    return;
                }
                // A link may lead back to a folder already in the walk; entering it again
                // would never end.
                if (!visited.insert(sub.identity).second) {
                    return;
                }
                newList.append(entry + name + kSep);
            });
        }
        if (listing.error != 0 && IsLostFolderError(listing.error)) {
            folderList.removeOne(entry);
        }
    }
    if (recurse && !newList.isEmpty()) {
        GetSubDirectories2016(newList, true, visited);
    }
    for (const QString& entry : newList) {
        trap(110, [&] {
            if (IsFolder(entry).value_or(false)) {
                YieldToWindow();
                if (IsDescendable(entry)) {
                    folderList.append(entry);
                }
            }
        });
    }
}

}  // namespace

void GetSubDirectories2016(QStringList& folderList, bool recurse) {
    VisitedFolders visited;
    GetSubDirectories2016(folderList, recurse, visited);
}

void AddFolderTreeFiles(FileList& list, const QString& folder, const QString& pattern) {
    QStringList folderList{folder + kSep};
    GetSubDirectories2016(folderList, true);
    for (const QString& entry : folderList) {
        YieldToWindow();
        const QString folderPath = entry.chopped(1);
        for (const QString& name : ListFilesInFolder(folderPath, pattern)) {
            YieldToWindow();  // a folder may hold tens of thousands of files
            if (name.startsWith(QLatin1Char('~'))) {
                continue;
            }
            const QString path = folderPath + kSep + name;
            if (!IsExistingFile(path)) {
                continue;
            }
            // Only a name starting with "." can be hidden, so only those are asked about.
            if (name.startsWith(QLatin1Char('.')) && IsWritableHiddenFile(path)) {
                continue;
            }
            list.AppendFileRow(CollapseDoubleBackslashes(path));
        }
    }
}

bool HasUnsafeCharacters(const QString& name) {
    for (const QChar character : name) {
        const char16_t code = character.unicode();
        if (code < 32 || (code >= 0x7F && code <= 0x9F) || code == u'?' ||
            character == QChar::ReplacementCharacter) {
            return true;
        }
    }
    return false;
}
