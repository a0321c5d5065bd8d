#pragma once

#include <QString>

// One row of the file list: the full path of a source file, and the folder it was found under
// when it came from a folder's walk (empty for a file added on its own). The rows of one walk
// share one root text, so a long list costs no more than its paths.
struct FileRow {
    QString path;
    QString root;

    friend bool operator==(const FileRow&, const FileRow&) = default;
};
