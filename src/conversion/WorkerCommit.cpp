#include "conversion/WorkerCommit.h"

#include <QThreadPool>
#include <QtConcurrent>

WorkerCommit::WorkerCommit(QThreadPool& workers, TemporaryResult result, const QString& source,
                           std::function<void(const CommitOutcome&)> ended)
    : result_(std::move(result)), source_(source) {
    QObject::connect(&watcher_, &QFutureWatcher<void>::finished, &watcher_,
                     [this, ended = std::move(ended)] { ended(outcome_); });
    watcher_.setFuture(
        QtConcurrent::run(&workers, [this] { outcome_ = CommitResult(result_, source_); }));
}
