#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class FileList;
struct SkippedItems;

// Appends every accepted file of a folder's whole tree that matches the pattern ("*.wav";
// "*.*" takes every file), breadth first: the folder's own files, then those one level down,
// and so on, each folder's files and sub-folders in the order the file manager shows them.
// Names starting with "~" and writable hidden files are left out. Folders that could not be
// read and names that cannot be used are noted in skipped, when given; the walk goes on.
void AddFolderTreeFiles(FileList& list, const QString& folder, const QString& pattern,
                        SkippedItems* skipped = nullptr);

// Extends a list of folders (each ending in "/") with all folders below them, level by level,
// each folder once however links lead back into the tree, and never through a link to a
// folder that holds one of the starting folders. Folders whose sub-folders cannot be read for
// lack of rights or because they vanished are taken out, with their files.
void GetSubDirectories2016(QStringList& folderList, bool recurse, SkippedItems* skipped = nullptr);

// True when a name's bytes are no valid UTF-8, or hold a control code (below 32, or U+007F
// to U+009F): such a folder is not walked.
bool HasUnsafeCharacters(const QByteArray& name);
