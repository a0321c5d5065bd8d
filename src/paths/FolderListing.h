#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "paths/FileAttributes.h"

// True when the path names an existing regular file (links followed); folders, FIFOs,
// devices, sockets, dangling links and missing paths are false. Never fails.
bool IsExistingFile(const QString& path);

// Puts names in the order the desktop's file manager shows them: numbers by their value, case
// ignored, accents after the plain letter, and names that still compare equal by their bytes,
// so the order is total and the same at every listing.
void SortAsShown(QStringList& names);

// The files of one folder, not its sub-folders, that match the pattern without regard to case,
// hidden files included, in the order SortAsShown gives. "*.*" matches every name.
struct FileListing {
    QStringList names;
    // Matching files whose names cannot be used: no text names them again (not valid UTF-8),
    // or they hold a control character, which would break a line that shows them. They are
    // left out of names.
    QList<QByteArray> unusable;
    // errno when the folder could not be opened or read to its end (the names found before
    // stay): an unreadable folder is told from an empty one.
    int error = 0;
};
FileListing ReadFileListing(const QString& folder, const QString& pattern);
// Only the names; empty when nothing matches or the folder cannot be read.
QStringList ListFilesInFolder(const QString& folder, const QString& pattern);

// One sub-folder as the listing found it: its name's bytes and the identity of the folder it
// leads to (a link to a folder counts as a sub-folder).
struct SubFolder {
    QByteArray name;
    FolderIdentity identity;
};
struct SubFolderListing {
    std::vector<SubFolder> folders;  // in the order SortAsShown gives their names
    int error = 0;                   // errno when the listing failed (those found before stay)
};
// The sub-folders of one folder, "." and ".." left out.
SubFolderListing ListSubFolders(const QString& folder);
