#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// A result while it is written: a hidden file with a unique name in the result's own folder
// (".take.part-x3Fq9a.aif" for "take.aif"), which takes the result's place only once it is
// whole. Until then an earlier file of the result's name stays as it was. The hidden file is
// removed when this object goes without having been committed, and it is noted in the result
// journal, so that not even a crash of the program leaves it behind for good.
class TemporaryResult {
public:
    TemporaryResult() = default;
    ~TemporaryResult();
    TemporaryResult(TemporaryResult&& other) noexcept;
    TemporaryResult& operator=(TemporaryResult&& other) noexcept;
    TemporaryResult(const TemporaryResult&) = delete;
    TemporaryResult& operator=(const TemporaryResult&) = delete;

    // Creates the file for the result at resultPath. Returns the empty text, or why it could
    // not be made.
    QString create(const QString& resultPath);
    const QString& path() const { return path_; }
    const QString& resultPath() const { return resultPath_; }

    // Puts it in the result's place. An existing file there is replaced: the new data reaches the
    // disk before the new name does, and the folder's new entry right after (and those of the
    // folders the run made for it), so a power cut leaves one of the two whole and a result
    // that counts as converted is on the disk; the earlier file's data is freed in the
    // background. Returns
    // the empty text, or why that failed; the temporary file is then removed. It may take long
    // on a large file, so it belongs on a worker thread. mayRename is asked last, right before
    // the rename: when it says no, nothing is renamed and the temporary file stays as it is.
    QString commit(const std::function<bool()>& mayRename);
    // Removes the temporary file, if any, at once: the space it took is free for the next file.
    void discard();
    // Forgets the temporary file without removing it: whoever took it over removes it.
    void forget() { path_.clear(); }
    // The folders above the result that its run made, the deepest first: the commit flushes
    // the entry of each in its own folder.
    void setMadeFolders(const QStringList& folders) { madeFolders_ = folders; }

private:
    QString resultPath_;
    QString path_;
    QStringList madeFolders_;
};

// The reason given when a result's folder went away during the run.
inline const QString kOutputFolderGone = QStringLiteral("the output folder no longer exists");
