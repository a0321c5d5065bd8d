#pragma once

#include <QString>
#include <QStringList>

// True when the path names an existing regular file (links followed); folders, FIFOs,
// devices, sockets, dangling links and missing paths are false. Never fails.
bool IsExistingFile(const QString& path);

// The names (without folder) of the existing files in one folder, not its sub-folders, that
// match the pattern without regard to case, hidden files included, in the order the file
// system lists them. "*.*" matches every name. Empty when nothing matches or the folder cannot
// be read.
QStringList ListFilesInFolder(const QString& folder, const QString& pattern);
