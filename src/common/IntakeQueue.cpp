/*
 * Runs the jobs that add rows to the file list, one at a time and in the order given. A job with
 * work runs it on its own worker thread behind a BatchingSink, which posts the rows it finds back
 * in batches; a job without work runs its finish at once. Each job with work holds the busy state
 * from enqueue until it ends or end() drops it, and each report is passed to WhenNoBoxIsOpen.
 * idle() is emitted from startNext or a report once nothing runs, waits or is left to tell, and
 * always by end().
 */
#include "common/IntakeQueue.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <exception>

#include "common/BusyState.h"
#include "common/FileList.h"
#include "shell/Dialogs.h"
#include "shell/ErrorTrap.h"

namespace {

// A batch goes to the window at least this often, so rows appear while a walk runs, and seldom
// enough that adding them costs the window little of its time.
constexpr qint64 kBatchEveryMs = 40;
// Rows found faster than that still go in batches no larger than this.
constexpr qsizetype kLargestBatch = 20000;

// Only jobs that run work on a worker count as busy; the others finish within startNext.
bool wantsBusy(const IntakeJob& job) {
    return static_cast<bool>(job.work);
}

}  // namespace

// The sink of a walk under way: it gathers rows on the worker and posts them to the queue.
class BatchingSink final : public RowSink {
public:
    BatchingSink(IntakeQueue* queue, quint64 job, const std::atomic<bool>& stop,
                 QString folderLeftOut)
        : queue_(queue), job_(job), stop_(stop), folderLeftOut_(std::move(folderLeftOut)) {
        sinceBatch_.start();
    }

    void addRow(const QString& path, const QString& root) override {
        batch_.append(FileRow{path, root});
        // Rows are sent once 20000 have gathered or 40 ms have passed since the last batch; the
        // time is checked only as a row arrives.
        if (batch_.size() >= kLargestBatch || sinceBatch_.elapsed() >= kBatchEveryMs) {
            flush();
        }
    }
    // The flag is only a request that the walk polls, so a relaxed load is enough.
    bool stopRequested() const override { return stop_.load(std::memory_order_relaxed); }
    QString folderLeftOut() const override { return folderLeftOut_; }
    void trapFailed(const QString& description, const QString& identifier, int line) override {
        QMetaObject::invokeMethod(
            queue_,
            [queue = queue_, job = job_, description, identifier, line] {
                queue->tellTrapFailure(job, description, identifier, line);
            },
            Qt::QueuedConnection);
    }
    void flush() {
        if (!batch_.isEmpty()) {
            QMetaObject::invokeMethod(
                queue_,
                [queue = queue_, job = job_, rows = std::exchange(batch_, {})] {
                    queue->takeBatch(job, rows);
                },
                Qt::QueuedConnection);
        }
        // The clock restarts even when nothing was sent.
        sinceBatch_.start();
    }

private:
    IntakeQueue* queue_;
    quint64 job_;
    const std::atomic<bool>& stop_;
    const QString folderLeftOut_;
    QList<FileRow> batch_;
    QElapsedTimer sinceBatch_;
};

struct IntakeQueue::Running {
    quint64 id = 0;
    IntakeJob job;
    std::atomic<bool> stop{false};
    std::unique_ptr<QThread> thread;
};

IntakeQueue::IntakeQueue(FileList& list, BusyState& busy, QObject* parent)
    : QObject(parent), list_(list), busy_(busy) {}

IntakeQueue::~IntakeQueue() {
    end();
}

void IntakeQueue::enqueue(IntakeJob job) {
    // After end(), no job is taken.
    if (ended_) {
        return;
    }
    if (wantsBusy(job)) {
        busy_.beginBusy();
    }
    waiting_.push_back(std::move(job));
    if (!running_) {
        startNext();
    }
}

void IntakeQueue::addRows(const QStringList& paths) {
    enqueue({{}, [this, paths] { list_.AppendFileRows(paths); }, {}});
}

bool IntakeQueue::isIdle() const {
    return !running_ && waiting_.empty() && (untold_ == 0 || ended_);
}

void IntakeQueue::end() {
    ended_ = true;
    if (running_) {
        running_->stop = true;
        // The stop flag asks the walk to end, and the wait keeps the worker, which uses this queue
        // and its Running, from outliving them.
        running_->thread->wait();
        running_.reset();
        busy_.endBusy();
    }
    // Waiting jobs with work took the busy state when they were enqueued and give it back here.
    for (const IntakeJob& job : waiting_) {
        if (wantsBusy(job)) {
            busy_.endBusy();
        }
    }
    waiting_.clear();
    emit idle();
}

void IntakeQueue::startNext() {
    // Additions whose rows are known land at once; a walk starts on its worker and the rest
    // wait for it.
    while (!running_ && !waiting_.empty() && !ended_) {
        IntakeJob job = std::move(waiting_.front());
        waiting_.pop_front();
        if (!job.work) {
            finishJob(job, false);
            continue;
        }
        running_ = std::make_unique<Running>();
        Running& running = *running_;
        // Each walk gets a new id; posts that carry an older one are dropped, as after end() or
        // once a later walk runs.
        running.id = ++lastJob_;
        running.job = std::move(job);
        const quint64 id = running.id;
        // folderLeftOut_ is called here, on the queue's thread, and the worker gets only its text.
        const QString folderLeftOut = folderLeftOut_ ? folderLeftOut_() : QString();
        running.thread.reset(QThread::create([this, &running, id, folderLeftOut] {
            BatchingSink sink(this, id, running.stop, folderLeftOut);
            // Nothing may leave the worker's thread as an exception: it is told on the window's.
            try {
                running.job.work(sink);
            } catch (const std::exception& failure) {
                const QString description = QString::fromUtf8(failure.what());
                QMetaObject::invokeMethod(
                    this, [this, id, description] { workFailed(id, description); },
                    Qt::QueuedConnection);
            } catch (...) {
                QMetaObject::invokeMethod(
                    this, [this, id] { workFailed(id, ErrorTrap::kUnexpectedError); },
                    Qt::QueuedConnection);
            }
            // Rows gathered before a failure or a stop are still sent; takeBatch drops them if the
            // job is no longer running.
            sink.flush();
        }));
        connect(running.thread.get(), &QThread::finished, this, [this, id] { workEnded(id); });
        running.thread->start();
    }
    emitIfIdle();
}

void IntakeQueue::takeBatch(quint64 job, const QList<FileRow>& rows) {
    if (running_ && running_->id == job) {
        list_.AppendFileRows(rows);
    }
}

void IntakeQueue::tellTrapFailure(quint64 job, const QString& description,
                                  const QString& identifier, int line) {
    if (!running_ || running_->id != job) {
        return;
    }
    tellLater(
        [description, identifier, line] { ErrorTrap::report(description, identifier, line); });
}

void IntakeQueue::workFailed(quint64 job, const QString& description) {
    if (!running_ || running_->id != job) {
        return;
    }
    tellLater([description] {
        MsgBox(QStringLiteral("Not everything could be added to the list: %1").arg(description),
               MsgButtons::Ok, MsgIcon::Warning);
    });
}

void IntakeQueue::workEnded(quint64 job) {
    if (!running_ || running_->id != job) {
        return;
    }
    std::unique_ptr<Running> ended = std::move(running_);
    // QThread's finished signal can arrive before the thread has fully returned; the wait makes
    // sure it has before its Running is destroyed.
    ended->thread->wait();
    finishJob(ended->job, true);
    startNext();
}

void IntakeQueue::finishJob(IntakeJob& job, bool busy) {
    if (job.finish) {
        job.finish();
    }
    if (busy) {
        busy_.endBusy();
    }
    if (job.tell) {
        tellLater(std::move(job.tell));
    }
}

void IntakeQueue::tellLater(std::function<void()> tell) {
    // untold_ keeps the queue from counting as idle while a report still waits for its turn; after
    // end(), a report is dropped but is still counted down.
    ++untold_;
    WhenNoBoxIsOpen(this, [this, tell = std::move(tell)] {
        --untold_;
        if (!ended_) {
            tell();
        }
        emitIfIdle();
    });
}

void IntakeQueue::emitIfIdle() {
    if (isIdle()) {
        emit idle();
    }
}
