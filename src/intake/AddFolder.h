#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class RowSink;
struct SkippedItems;

// Hands on every accepted file of a folder's whole tree that matches the pattern ("*.wav";
// "*.*" takes every file), breadth first: the folder's own files, then those one level down,
// and so on, each folder's files and sub-folders in the order the file manager shows them.
// Each row carries the folder as its root. Names starting with "~" and writable hidden files
// are left out. Folders that could not be
// read (their sub-folders or their files) and names that cannot be used are noted in the
// skipped; the walk goes on. It reads the file system only, so it may run on any thread, and
// it ends at its next step once the sink asks it to stop.
void AddFolderTreeFiles(RowSink& sink, SkippedItems& skipped, const QString& folder,
                        const QString& pattern);

// Extends a list of folders (each ending in "/") with all folders below them, level by level,
// each folder once however links lead back into the tree, never through a link to a folder
// that holds one of the starting folders, and never into the sink's folderLeftOut (the results'
// folder). Folders whose sub-folders cannot be read for lack of rights or because they vanished
// are taken out, with their files. Its error trap
// reports a failed step through the sink.
void GetSubDirectories2016(QStringList& folderList, bool recurse, RowSink& sink,
                           SkippedItems& skipped);

// True when a name's bytes are no valid UTF-8, or hold a control code (below 32, or U+007F
// to U+009F): such a folder is not walked.
bool HasUnsafeCharacters(const QByteArray& name);
