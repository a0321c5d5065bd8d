#pragma once

#include <QFutureWatcher>
#include <QString>
#include <functional>

#include "conversion/ResultCommit.h"
#include "conversion/TemporaryResult.h"

class QThreadPool;

// The commit of one converted file (CommitResult: check, tags, flush, rename) on a worker
// thread, so that the window goes on meanwhile.
class WorkerCommit {
public:
    // Takes the result over and starts committing it on one of the workers. ended is called
    // from the event loop of the thread that made this, once the worker is done.
    WorkerCommit(QThreadPool& workers, TemporaryResult result, const QString& source,
                 std::function<void(const CommitOutcome&)> ended);
    WorkerCommit(const WorkerCommit&) = delete;
    WorkerCommit& operator=(const WorkerCommit&) = delete;

private:
    // The worker's alone until it is done.
    TemporaryResult result_;
    QString source_;
    CommitOutcome outcome_;
    QFutureWatcher<void> watcher_;
};
