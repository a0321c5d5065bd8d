#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

// Splitting, testing and deleting paths. The text helpers take the separator as a
// parameter: "/" here, and "\" works the same way for Windows-style paths.
inline constexpr QChar kSep = QLatin1Char('/');
// The longest path the platform takes.
inline constexpr int kPathLimit = 4096;

// True when the file system can tell anything of the path (it exists).
bool PathExists(const QString& path);
// The text up to and including the last separator; empty without one.
QString FolderOfPath(const QString& path, QChar sep = kSep);
// The text after the last separator; the whole text without one.
QString FileNameOfPath(const QString& path, QChar sep = kSep);
// The name without its last extension; a dot in first place starts no extension.
QString StripExtension(const QString& name);
// Whether the path names a folder; no answer when the path cannot be examined.
std::optional<bool> IsFolder(const QString& path);
// The path without the separators at its end; "/" itself stays as it is.
QString WithoutTrailingSeparators(const QString& path);
// The folder's path ending in one separator, ready for a name or for telling what lies below.
QString WithTrailingSeparator(const QString& folder);
// Makes every doubled separator single. A leading run of separators becomes one "/" (POSIX has
// no network prefix), or two "\" for Windows-style network paths.
QString CollapseDoubleSeparators(const QString& path, QChar sep = kSep);
// The absolute form of a path given relative to a folder, naming what the system would open.
// A ".." is never removed by its text, as after a link it leads out of the link's target: the
// part up to the last ".." is resolved on disk, and kept as given when it cannot be. Only "."
// parts, doubled separators and separators at the end go.
QString AbsolutePathAsOpened(const QString& path, const QString& currentFolder);

// The bytes the file system gets for a path; empty (naming nothing) for a path with a NUL.
QByteArray nativePath(const QString& path);
// The text of a name or path the file system gives as bytes, or none when that text would not
// turn back into the same bytes (not valid UTF-8): such a text names nothing on disk.
std::optional<QString> DecodeExactly(QByteArrayView bytes);
// Codes below 32 and U+007F to U+009F: they have no place in a name shown to the user.
bool IsControlCharacter(QChar character);

// Creates a new, empty file that no one else can have created: 0, or the errno of the failure
// (EEXIST when the name is taken). It gets the usual mode for new files (0666 less the umask).
int CreateNewFile(const QString& path);
// Puts the file `from` in the place of `to` in one step, replacing a file there: 0 or an errno.
int ReplaceFile(const QString& from, const QString& to);
// Makes one new folder with the usual mode for new folders (0777 less the umask): 0, or the
// errno of the failure (EEXIST when the name is taken, by a folder or anything else).
int MakeFolder(const QString& path);
// Removes a folder only when it is empty; false when it could not (not empty, or gone).
bool RemoveEmptyFolder(const QString& path);
// Removes a file, read-only ones too (its folder, not its own mode, guards it); false when it
// could not.
bool RemoveFile(const QString& path);
