#pragma once

#include <QString>

// Where the AIFF of a source file goes: "<folder>/<name without extension>.aif", the folder
// being the chosen one (Option1) or the source's own (Option2). Separators are not yet
// collapsed. Empty when neither option is selected.
QString OutputPathFor(const QString& source, bool folderOption, bool besideOption,
                      const QString& folderText);

// True when writing the output would replace the source itself: the same text, or the same
// file on disk (device and inode), as through a linked folder.
bool IsSameFile(const QString& source, const QString& output);
