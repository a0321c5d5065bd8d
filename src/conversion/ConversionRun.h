#pragma once

#include <sys/stat.h>

#include <QObject>
#include <QStringList>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "common/FileRow.h"
#include "conversion/ConverterStop.h"
#include "conversion/LongWaitPoll.h"
#include "conversion/OutputPath.h"
#include "conversion/ResultFolders.h"
#include "conversion/RunReport.h"

class BusyState;
class ChildProcess;
class ProgressDisplay;
class ResultClaims;
class RunReporter;
struct CommitOutcome;

// "Start Converting": every row the list held when the run started becomes "<name>.aif" by one
// run of the converter, beside its source or in the chosen folder (in the row's sub-folders
// there, when they are kept), several at once. The run is
// driven by events (each converter's end, a poll timer), so the window never waits on it. A
// result takes its final name only once it is whole, so a failure never costs an earlier file.
// The run coordinates its parts: the checks before it starts (StartRefusals), the long-wait poll
// (LongWaitPoll), the commit of each converted file on a worker (WorkerCommit) and the end of
// stopped converters (ConverterStop).
class ConversionRun final : public QObject {
    Q_OBJECT
public:
    // The output choice is read afresh for each file as it starts; refusals and the closing
    // report go to the reporter.
    ConversionRun(BusyState& busy, ProgressDisplay& progress, RunReporter& reporter,
                  std::function<OutputChoice()> outputChoice, QObject* parent = nullptr);
    // Goes as abandon() stops a run: within ConverterStop::kGraceMs in all.
    ~ConversionRun() override;

    // The button: starts a run of the rows, or stops the one under way.
    void PushButton2_Click(const QList<FileRow>& rows);
    // Refuses (through the reporter) no rows, a choice of neither place for the results, a missing
    // folder or a missing converter; otherwise starts converting the rows, first to last. Does
    // nothing while a run is under way.
    void start(const QList<FileRow>& rows);
    // Starts no further file, stops the running converters and ends with the usual report,
    // which says how many files were converted.
    void stop();
    // Stops at once, for a program that is about to end, and returns within
    // ConverterStop::kGraceMs (2 s) in all, however its converters and commits behave. The
    // converters are asked to end and killed at that deadline; commits not done by then are
    // given up (WorkerCommit::abandon). Every unfinished result is removed, and the earlier files
    // of their names stay as they were. No report.
    void abandon();

    // True from a click on "Start Converting" until the run's closing report has been seen.
    bool IsConverting() const { return phase_ != Phase::Idle; }

    // How many files convert at once in the runs started from now on; 0 (the default) takes the
    // stored "Parallel Conversions" afresh at each start.
    void setParallelConversions(int count) { parallelWanted_ = count; }

    // The time between two polls of the long-wait notice: 100 ms; tests shorten it. Taken up
    // by the next run.
    void setPollInterval(int milliseconds) { longWaitPoll_.setInterval(milliseconds); }

signals:
    // A run was accepted, or its closing report has been seen.
    void convertingChanged(bool converting);
    // The run has ended (its report may still wait for a box to close); summary is the
    // first line of its closing report.
    void runEnded(const QString& summary);
    // The start was refused because the chosen folder does not exist.
    void folderRefused();

private:
    // Kept rows decided in one go before the window's events get their turn.
    static constexpr int kKeptPerSlice = 256;

    enum class Phase { Idle, Checking, Converting, Stopping, Done };
    struct RunningFile;
    struct CommittingFile;

    void startMore();
    // Shows the file's progress and starts its converter, or lists why it cannot start.
    void startFile(int row);
    // Works out the file's result and starts its converter: the empty text, or why not. The
    // source's status is as its turn found it (none where it is gone).
    QString launch(int row, const std::optional<struct stat>& sourceStatus);
    // A converter that ended by itself is judged: the file it converted goes on to be
    // committed, one it failed is done with. One the user stopped is neither.
    void onConverterEnded(RunningFile* file);
    // Its result checked, tagged and in its place (ResultCommit), away from the window.
    void commitOnWorker(std::unique_ptr<RunningFile> file, const QStringList& converterWarnings);
    void onCommitted(CommittingFile* file, const CommitOutcome& outcome);
    enum class Fate { Pending, Converted, Kept, Failed };
    // The file at row does not count as converted, for the reason given.
    void failed(int row, const QString& source, const QString& reason);
    // Tells the progress display that the file at row is done with: result is the AIFF made,
    // empty when it was not converted. Rows listing the same file later follow its fate.
    void showFileDone(int row, const QString& result);
    // The result at row was there already and stays (as "If a result exists:" says).
    void keep(int row, const QString& result);
    // Row is done with as fate says; rows listing its file later follow.
    void settle(int row, Fate fate);
    // A row whose file the earlier row `first` converts: done with once that row is.
    void followEarlierListing(int row, int first);
    void settleLaterListing(int row, int first);
    void endRun();
    // Ends every converter and commit by one deadline, for abandon() and the destructor.
    void abandonFiles();
    std::vector<ChildProcess*> runningConverters() const;

    BusyState& busy_;
    ProgressDisplay& progress_;
    RunReporter& reporter_;
    std::function<OutputChoice()> outputChoice_;

    Phase phase_ = Phase::Idle;
    QString converterPath_;
    QList<FileRow> rows_;          // the rows as they were at the start
    ResultFolders resultFolders_;  // the sub-folders this run made
    int parallelConversions_ = 1;
    int parallelWanted_ = 0;
    int nextRow_ = 0;  // the row whose file starts next
    int convertedCount_ = 0;
    int keptCount_ = 0;                      // rows whose existing result stayed
    bool moreQueued_ = false;                // startMore() waits in the event loop
    std::vector<Fate> fates_;                // each row's, as it is done with
    std::multimap<int, int> laterListings_;  // a first row, and a later row waiting on it
    std::unique_ptr<ResultClaims> resultClaims_;
    RunReport report_;
    std::list<std::unique_ptr<RunningFile>> running_;        // in the order they started
    std::list<std::unique_ptr<CommittingFile>> committing_;  // converted, being committed
    LongWaitPoll longWaitPoll_{progress_};
    ConverterStop converterStop_{[this] { return runningConverters(); }};
};
