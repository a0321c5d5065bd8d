#pragma once

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QString>
#include <functional>
#include <memory>

#include "conversion/ResultCommit.h"

class QThreadPool;
class TemporaryResult;

// The threads the commits run on: one pool for the whole program, made on first use and never
// destroyed, as destroying a pool waits for its workers without limit. A commit abandoned when
// the program is about to end may be in a flush or a read that does not return soon: the
// program's end ends its worker wherever it is, with nothing left to do to the result (see
// WorkerCommit::abandon). Idle threads end by themselves after a while.
QThreadPool& CommitWorkers();

// The commit of one converted file (CommitResult: check, tags, flush, rename) on one of the
// CommitWorkers, so that the window goes on meanwhile. What the worker uses is shared with it:
// this may go at any time, done or not, and the worker still has all it works with.
class WorkerCommit {
public:
    // Takes the result over and starts committing it. ended is called from the event loop of
    // the thread that made this, once the worker is done, unless this has gone first.
    WorkerCommit(TemporaryResult result, const QString& source,
                 std::function<void(const CommitOutcome&)> ended);
    WorkerCommit(const WorkerCommit&) = delete;
    WorkerCommit& operator=(const WorkerCommit&) = delete;

    // Waits, without serving events, until the worker is done or the deadline has passed; true
    // once it is done.
    bool waitUntil(const QDeadlineTimer& deadline) const;
    // Gives the commit up, for a program about to end: from now on the worker does nothing more
    // to the result and never renames it into place, and its hidden file is removed here and
    // now, so that an earlier file of its name stays as it was. False when this came too late:
    // the rename was under way, and the result takes its place whole.
    bool abandon();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    QString hiddenPath_;  // the result's hidden file, for this thread's own use
    QFutureWatcher<void> watcher_;
};
