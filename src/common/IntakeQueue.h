#pragma once

#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

#include "common/FileRow.h"
#include "common/RowSink.h"

class BusyState;
class FileList;

// One addition to the list, as the user asked for it.
struct IntakeJob {
    // Runs on a worker thread and hands its rows to the sink; it reads the file system only,
    // never a widget or the list. Empty for an addition whose rows are known already.
    std::function<void(RowSink&)> work;
    // Runs on the window's thread at the job's turn, after its rows: may add rows of its own.
    std::function<void()> finish;
    // The job's message, on the window's thread once no box is open; may be empty.
    std::function<void()> tell;
};

// The one way rows join the list. Additions land in the order they were asked for, each as one
// block: a walk asked for while another runs waits its turn, and so do rows picked in the file
// dialog meanwhile. Walks run on a worker thread and hand their rows over in batches, so the
// window stays responsive; the window is busy (the hourglass) while any walk is under way.
class IntakeQueue final : public QObject {
    Q_OBJECT
public:
    IntakeQueue(FileList& list, BusyState& busy, QObject* parent = nullptr);
    // Ends the walk under way, as end() does.
    ~IntakeQueue() override;

    void enqueue(IntakeJob job);
    // Where the walks' sinks find the folder they leave out (RowSink::folderLeftOut); read on
    // the window's thread as each walk starts.
    void setFolderLeftOut(std::function<QString()> folder) { folderLeftOut_ = std::move(folder); }
    // Rows known already (the file dialog's): added now, or at their turn behind the walks.
    void addRows(const QStringList& paths);
    // True when every addition asked for has landed and its message has been told.
    bool isIdle() const;
    // The window closes: the walk under way ends at once and the waiting ones are dropped,
    // with nothing more added or told.
    void end();

signals:
    // Every addition asked for has landed and been told.
    void idle();

private:
    struct Running;
    friend class BatchingSink;

    void startNext();
    void takeBatch(quint64 job, const QList<FileRow>& rows);
    void tellTrapFailure(quint64 job, const QString& description, const QString& identifier,
                         int line);
    void workFailed(quint64 job, const QString& description);
    void workEnded(quint64 job);
    void finishJob(IntakeJob& job, bool busy);
    void tellLater(std::function<void()> tell);
    void emitIfIdle();

    FileList& list_;
    BusyState& busy_;
    std::function<QString()> folderLeftOut_;
    std::deque<IntakeJob> waiting_;
    std::unique_ptr<Running> running_;
    quint64 lastJob_ = 0;
    int untold_ = 0;  // messages waiting for the boxes to close
    bool ended_ = false;
};
