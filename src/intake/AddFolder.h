#pragma once

#include <QString>
#include <QStringList>

class FileList;

// Appends every accepted file of a folder's whole tree that matches the pattern ("*.wav";
// "*.*" takes every file), breadth first: the folder's own files, then those one level down,
// and so on. Names starting with "~" and writable hidden files are left out.
void AddFolderTreeFiles(FileList& list, const QString& folder, const QString& pattern);

// Extends a list of folders (each ending in "/") with all folders below them, level by level,
// each folder once however links lead back into the tree. Folders whose sub-folders cannot
// be read for lack of rights or because they vanished are taken out, with their files.
void GetSubDirectories2016(QStringList& folderList, bool recurse);

// True when a folder name holds a character the walk refuses: a control code, U+007F to
// U+009F, "?", or U+FFFD (a byte that is not valid UTF-8).
bool HasUnsafeCharacters(const QString& name);
