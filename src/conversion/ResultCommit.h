#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

class TemporaryResult;

// What became of a file whose converter ended well.
struct CommitOutcome {
    QString failure;       // why it does not count as converted; empty when it does
    QStringList warnings;  // what went wrong without costing the sound
};

// Whether a commit on a worker may go on. The run that gave it out abandons it when it cannot
// wait for it (its program is about to end); the worker claims the rename right before making
// it. Whichever comes first wins: an abandoned result is never renamed into place, and a result
// whose rename was claimed is not taken away under it.
class CommitClaim {
public:
    // The run's side: true when the commit is abandoned now or was already; false when the
    // worker had claimed the rename first.
    bool abandon();
    // The worker's side, between two steps.
    bool isAbandoned() const { return stage_.load() == Stage::Abandoned; }
    // The worker's side, right before the rename: true when it may rename, as nothing can
    // abandon the commit any more; false when it has been abandoned.
    bool claimRename();

private:
    enum class Stage { Working, Renaming, Abandoned };
    std::atomic<Stage> stage_{Stage::Working};
};

// The commit: everything that is done to a result after its converter has ended well and
// before it counts as converted. It must be a whole AIFF file holding every sample frame the
// source holds; the source's tags, cue points and loops are carried into it, and it is checked
// again; then it takes its final name (flushed to the disk first when it replaces a file). On a
// large file this takes a while, so it runs on a worker thread. A result that does not count is
// removed, and an earlier file of its name stays as it was. Abandoned, a commit stops at its next
// step and leaves its hidden file to the run that abandoned it.
CommitOutcome CommitResult(TemporaryResult& result, const QString& source, CommitClaim& claim);
