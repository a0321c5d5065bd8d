#pragma once

#include <sys/types.h>

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The attribute values the intake rules compare against, as this platform stands them in:
// read-only is the file's own mode (no owner write bit), hidden is a name starting with ".",
// system never occurs, every regular file carries the archive mark, and a reparse point is a
// path that is itself a symbolic link.
namespace FileAttribute {
inline constexpr int kReadOnly = 1;
inline constexpr int kHidden = 2;
inline constexpr int kFolder = 16;
inline constexpr int kArchive = 32;
inline constexpr int kReparsePoint = 1024;
}  // namespace FileAttribute

// The attribute value of a file or folder (trailing separators ignored), or no answer when the
// path cannot be examined.
std::optional<int> GetFileAttributes(const QString& path);

// True for the root of the file system ("/", however many separators).
bool IsRootFolder(const QString& path);

// A file's or folder's identity on disk (device and inode): two paths with the same one lead to
// the same thing, through links or other names of it.
using FileIdentity = std::pair<dev_t, ino_t>;
using FolderIdentity = FileIdentity;
// The identity of what the path leads to (links followed), or none when nothing is there.
std::optional<FileIdentity> GetFileIdentity(const QString& path);
// The same, but none unless it is a folder.
std::optional<FolderIdentity> GetFolderIdentity(const QString& path);

// Whether the folder holding this existing file takes names that differ only in case for the
// same name, as FAT and exFAT disks do: its name with each letter's case swapped leads to a file.
bool FolderIgnoresCase(const QString& existingFile);

// The identities of the folder the path leads to and of every folder that holds it, up to the
// root, as the disk has them (links resolved); empty when the path is no folder.
std::vector<FolderIdentity> FolderAndItsParents(const QString& path);
