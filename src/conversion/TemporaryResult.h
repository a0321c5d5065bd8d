#pragma once

#include <QString>

// A result while it is written: a hidden file with a unique name in the result's own folder
// (".take.part-x3Fq9a.aif" for "take.aif"), which takes the result's place only once it is
// whole. Until then an earlier file of the result's name stays as it was.
class TemporaryResult {
public:
    // Creates the file for the result at resultPath. Returns the empty text, or why it could
    // not be made.
    QString create(const QString& resultPath);
    const QString& path() const { return path_; }

    // Puts it in the result's place (an existing file there is replaced; its data is freed in
    // the background). Returns the empty text, or why that failed; the temporary file is then
    // removed.
    QString commit();
    // Removes the temporary file, if any, at once: the space it took is free for the next file.
    void discard();

private:
    QString resultPath_;
    QString path_;
};
