#pragma once

#include <QObject>
#include <memory>

#include "cli/CommandLineOptions.h"
#include "cli/ConsoleProgress.h"
#include "cli/RunPrinter.h"
#include "common/BusyState.h"
#include "common/FileList.h"
#include "common/FileListModel.h"
#include "common/IntakeQueue.h"
#include "conversion/ConversionRun.h"

// One batch of the command line: the paths become rows as a drop on the window's list makes
// them (folders walked by the extension asked for), then the window's own conversion run
// converts them, its report printed. Ends with the exit status.
class ConsoleBatch final : public QObject, private BusyState {
    Q_OBJECT
public:
    // Exit statuses besides 0 (all converted, nothing left out) and CommandLine::kUsageError.
    static constexpr int kSomeNotConverted = 1;
    static constexpr int kInterrupted = 130;  // as a shell reports a program ended by Ctrl+C
    // Standard output or error could not be written: its reader went away (as a shell reports
    // a program ended by SIGPIPE), or another failure (a full disk; EX_IOERR of sysexits.h).
    static constexpr int kOutputClosed = 141;
    static constexpr int kOutputFailed = 74;

    explicit ConsoleBatch(CommandLine::Options options, QObject* parent = nullptr);
    ~ConsoleBatch() override;

    // Walks the paths, then converts the rows; ended() follows.
    void start();
    // Ctrl+C or TERM: the walk ends, or the run stops as "Stop Converting" stops it.
    void interrupt();

signals:
    void ended(int exitStatus);

private:
    bool isBusy() const override { return busy_ > 0; }
    void beginBusy() override { ++busy_; }
    void endBusy() override { --busy_; }

    void walked();
    void runEnded();
    // A write to standard output or error failed: the batch ends as Stop ends it.
    void outputFailed(std::FILE* stream, int error);
    void end(int exitStatus);

    CommandLine::Options options_;
    int busy_ = 0;
    FileListModel model_;
    FileList list_{model_};
    IntakeQueue queue_{list_, *this};
    ConsoleProgress progress_;
    RunPrinter printer_;
    ConversionRun run_;
    int total_ = 0;
    bool walking_ = false;
    bool converting_ = false;  // from the run's start until its summary
    bool interrupted_ = false;
    bool leftOut_ = false;  // the walk could not take everything given
    bool ended_ = false;
};
