#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "paths/FileAttributes.h"

// True when the path names an existing regular file (links followed); folders, FIFOs,
// devices, sockets, dangling links and missing paths are false. Never fails.
bool IsExistingFile(const QString& path);

// The names (without folder) of the existing files in one folder, not its sub-folders, that
// match the pattern without regard to case, hidden files included, in the order the file
// system lists them. "*.*" matches every name. Names that no text can name again (not valid
// UTF-8) are left out. Empty when nothing matches or the folder cannot be read.
QStringList ListFilesInFolder(const QString& folder, const QString& pattern);

// One sub-folder as the listing found it: its name's bytes and the identity of the folder it
// leads to (a link to a folder counts as a sub-folder).
struct SubFolder {
    QByteArray name;
    FolderIdentity identity;
};
struct SubFolderListing {
    std::vector<SubFolder> folders;  // in the order the file system lists them
    int error = 0;                   // errno when the listing failed (those found before stay)
};
// The sub-folders of one folder, "." and ".." left out.
SubFolderListing ListSubFolders(const QString& folder);
