#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <optional>

// Whether a path that is itself a symbolic link is asked about as the link or as what it leads to.
enum class Links { Follow, DoNotFollow };

// What the file system tells of a path, or none when it cannot tell (nothing there, no way
// through, an empty path or one holding a NUL). Every path predicate asks through here.
std::optional<struct stat> StatusOf(const QString& path, Links links = Links::Follow);
// The same for a path already in the file system's bytes.
std::optional<struct stat> StatusOfNative(const QByteArray& path, Links links = Links::Follow);
