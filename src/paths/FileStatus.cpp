/*
 * Asks stat or lstat for a path's status and turns an empty path or any failing call into no
 * answer; StatusOf converts the text to native bytes first.
 */
#include "paths/FileStatus.h"

#include "paths/PathHelpers.h"

std::optional<struct stat> StatusOfNative(const QByteArray& path, Links links) {
    struct stat status {};
    if (path.isEmpty()) {
        return std::nullopt;
    }
    const int result = links == Links::Follow ? ::stat(path.constData(), &status)
                                              : ::lstat(path.constData(), &status);
    if (result != 0) {
        return std::nullopt;
    }
    return status;
}

std::optional<struct stat> StatusOf(const QString& path, Links links) {
    return StatusOfNative(nativePath(path), links);
}
