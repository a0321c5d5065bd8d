/*
 * Runs CommitResult for one temporary result on the program-wide pool, and reports the outcome
 * through a future watcher. This object and the worker hold one Shared block by shared_ptr, so the
 * worker keeps its result, source and claim even after this object is destroyed. The worker stores
 * the outcome and sets ended under the lock, then wakes any waiter; waitUntil waits on that
 * condition.
 */
#include "conversion/WorkerCommit.h"

#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent>

#include "conversion/TemporaryResult.h"
#include "paths/PathHelpers.h"

struct WorkerCommit::Shared {
    TemporaryResult result;  // the worker's alone
    QString source;
    CommitClaim claim;
    QMutex lock;
    QWaitCondition endedCondition;
    CommitOutcome outcome;  // under the lock, once ended
    bool ended = false;     // under the lock
};

QThreadPool& CommitWorkers() {
    static QThreadPool* const workers = new QThreadPool;
    return *workers;
}

WorkerCommit::WorkerCommit(TemporaryResult result, const QString& source,
                           std::function<void(const CommitOutcome&)> ended)
    : shared_(std::make_shared<Shared>()), hiddenPath_(result.path()) {
    shared_->result = std::move(result);
    shared_->source = source;
    // This may be gone once ended has returned.
    QObject::connect(&watcher_, &QFutureWatcher<void>::finished, &watcher_,
                     [this, ended = std::move(ended)] {
                         CommitOutcome outcome;
                         {
                             const QMutexLocker locked(&shared_->lock);
                             outcome = shared_->outcome;
                         }
                         ended(outcome);
                     });
    watcher_.setFuture(QtConcurrent::run(&CommitWorkers(), [shared = shared_] {
        CommitOutcome outcome = CommitResult(shared->result, shared->source, shared->claim);
        const QMutexLocker locked(&shared->lock);
        shared->outcome = std::move(outcome);
        shared->ended = true;
        shared->endedCondition.wakeAll();
    }));
}

bool WorkerCommit::waitUntil(const QDeadlineTimer& deadline) const {
    QMutexLocker locked(&shared_->lock);
    // wait returns false once the deadline passes, which ends the loop; a spurious wake-up just
    // loops again, and ended alone decides the answer.
    while (!shared_->ended && shared_->endedCondition.wait(&shared_->lock, deadline)) {
    }
    return shared_->ended;
}

bool WorkerCommit::abandon() {
    if (waitUntil(QDeadlineTimer(0))) {
        return true;  // its result has its place, or is gone
    }
    // A refused claim means the rename is under way; the second check tells whether it has already
    // ended.
    if (!shared_->claim.abandon()) {
        return waitUntil(QDeadlineTimer(0));
    }
    RemoveFile(hiddenPath_);
    return true;
}
