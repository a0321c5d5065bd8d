#include "intake/AddFolder.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <set>

#include "common/RowSink.h"
#include "intake/SkippedItems.h"
#include "paths/FileAttributes.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "shell/ErrorTrap.h"

namespace {

using FolderIdentities = std::set<FolderIdentity>;

// What one walk knows besides its folder list.
struct Walk {
    Walk(RowSink& output, SkippedItems& leftOut)
        : sink(output),
          skipped(leftOut),
          trap(TrapId::kGetSubDirectories2016,
               [&output](const QString& description, const QString& identifier, int line) {
                   output.trapFailed(description, identifier, line);
               }) {}

    RowSink& sink;               // where the rows and the trap's failures go
    SkippedItems& skipped;       // where left-out folders and names are noted
    FolderIdentities visited;    // folders already taken into the walk
    FolderIdentities enclosing;  // the starting folders and every folder that holds them
    std::optional<FolderIdentity> resultsFolder;  // never entered
    // No box can open on the walk's thread: a failed step goes to the sink, which shows it on
    // the window's.
    ErrorTrap trap;
    bool stopped = false;  // the walk is to end: nothing more is taken

    // Whether the walk is to end now; checked at every step, so a close ends it at once.
    bool stopping() {
        stopped = stopped || sink.stopRequested();
        return stopped;
    }
};

// Missing rights or a vanished path take the folder out of the walk; other failures do not.
bool IsLostFolderError(int error) {
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR;
}

// A writable hidden file (archive and hidden, nothing else) is left out of the list.
bool IsWritableHiddenFile(const QString& path) {
    return GetFileAttributes(path) == (FileAttribute::kArchive | FileAttribute::kHidden);
}

// Whether an entry of the folder list is walked further: an existing folder, not too long,
// It joins the walk's record of where it has been.
bool TakeEntry(const QString& entry, Walk& walk) {
    std::optional<FolderIdentity> identity;
    walk.trap(100, [&] { identity = GetFolderIdentity(entry); });
    if (!identity) {
        return false;
    }
    bool tooLong = false;
    walk.trap(102, [&] { tooLong = nativePath(entry).size() >= kPathLimit; });
    if (tooLong) {
        return false;
    }
    bool stop = false;
    walk.trap(104, [&] { stop = walk.stopping(); });
    if (stop) {
        return false;
    }
    bool descend = false;
    walk.trap(106, [&] {
        walk.visited.insert(*identity);
        descend = true;
    });
    return descend;
}

// Whether a sub-folder joins the walk. A name that cannot be used is left out and noted. A
// link may lead back to a folder already in the walk, or up to one that holds the starting
// folder, and so out of what the user chose: neither is entered.
bool TakeSubFolder(const QString& entry, const SubFolder& sub, Walk& walk) {
    if (sub.name.size() >= kPathLimit || HasUnsafeCharacters(sub.name)) {
        walk.skipped.unusablePaths.append(entry + ShownPath(sub.name));
        return false;
    }
    if (walk.enclosing.count(sub.identity) != 0 || sub.identity == walk.resultsFolder) {
        return false;
    }
    return walk.visited.insert(sub.identity).second;
}

// Adds an entry's sub-folders to the next level. When they cannot be read for lack of rights
// or because the entry vanished, the entry leaves the folder list with its files.
void CollectSubFolders(const QString& entry, QStringList& folderList, QStringList& nextLevel,
                       Walk& walk) {
    const SubFolderListing listing = ListSubFolders(entry);
    for (const SubFolder& sub : listing.folders) {
        walk.trap(108, [&] {
            if (!walk.stopping() && TakeSubFolder(entry, sub, walk)) {
                nextLevel.append(entry + QFile::decodeName(sub.name) + kSep);
            }
        });
    }
    if (listing.error == 0) {
        return;
    }
    walk.skipped.unreadableFolders.append(entry.chopped(1));
    if (IsLostFolderError(listing.error)) {
        folderList.removeOne(entry);
    }
}

// Puts the folders found below, level by level, behind the folder list.
void AppendLevels(QStringList& folderList, const QStringList& levels, Walk& walk) {
    for (const QString& entry : levels) {
        walk.trap(110, [&] {
            if (!walk.stopping() && IsFolder(entry).value_or(false)) {
                folderList.append(entry);
            }
        });
    }
}

void WalkLevel(QStringList& folderList, bool recurse, Walk& walk) {
    QStringList nextLevel;
    // Entries taken out below must not change which entries this pass looks at.
    const QStringList pass = folderList;
    for (const QString& entry : pass) {
        if (walk.stopped) {
            return;
        }
        if (TakeEntry(entry, walk)) {
            CollectSubFolders(entry, folderList, nextLevel, walk);
        }
    }
    if (recurse && !nextLevel.isEmpty() && !walk.stopped) {
        WalkLevel(nextLevel, true, walk);
    }
    AppendLevels(folderList, nextLevel, walk);
}

// Notes what one folder's file listing left out: the names that cannot be used, and the folder
// itself when it could not be read to its end (once, however many listings of it failed).
void NoteLeftOut(const QString& folderPath, const FileListing& listing, SkippedItems& skipped) {
    for (const QByteArray& name : listing.unusable) {
        skipped.unusablePaths.append(folderPath + kSep + ShownPath(name));
    }
    if (listing.error != 0 && !skipped.unreadableFolders.contains(folderPath)) {
        skipped.unreadableFolders.append(folderPath);
    }
}

}  // namespace

void GetSubDirectories2016(QStringList& folderList, bool recurse, RowSink& sink,
                           SkippedItems& skipped) {
    Walk walk(sink, skipped);
    if (const QString leftOut = sink.folderLeftOut(); !leftOut.isEmpty()) {
        walk.resultsFolder = GetFolderIdentity(leftOut);
    }
    for (const QString& start : folderList) {
        for (const FolderIdentity& holder : FolderAndItsParents(start)) {
            walk.enclosing.insert(holder);
        }
    }
    WalkLevel(folderList, recurse, walk);
}

void AddFolderTreeFiles(RowSink& sink, SkippedItems& skipped, const QString& folder,
                        const QString& pattern) {
    // Every row would hold the name: one with a control character is left out whole.
    if (std::any_of(folder.cbegin(), folder.cend(), IsControlCharacter)) {
        skipped.unusablePaths.append(folder);
        return;
    }
    QStringList folderList{folder + kSep};
    // Every row of the walk remembers the folder it was found under, as one shared text.
    const QString root = WithoutTrailingSeparators(CollapseDoubleSeparators(folder));
    GetSubDirectories2016(folderList, true, sink, skipped);
    for (const QString& entry : folderList) {
        if (sink.stopRequested()) {
            return;
        }
        const QString folderPath = entry.chopped(1);
        const FileListing listing = ReadFileListing(folderPath, pattern);
        NoteLeftOut(folderPath, listing, skipped);
        for (const QString& name : listing.names) {
            if (sink.stopRequested()) {
                return;  // a folder may hold tens of thousands of files
            }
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
            sink.addRow(CollapseDoubleSeparators(path), root);
        }
    }
}

bool HasUnsafeCharacters(const QByteArray& name) {
    const std::optional<QString> decoded = DecodeExactly(name);
    return !decoded || std::any_of(decoded->cbegin(), decoded->cend(), IsControlCharacter);
}
