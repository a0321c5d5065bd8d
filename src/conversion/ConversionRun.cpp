#include "conversion/ConversionRun.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>

#include "common/BusyState.h"
#include "conversion/Converter.h"
#include "conversion/ConverterVerdict.h"
#include "conversion/ProgressDisplay.h"
#include "conversion/ResultClaims.h"
#include "conversion/ResultCommit.h"
#include "conversion/ResultJournal.h"
#include "conversion/RunReporter.h"
#include "conversion/RunTrap.h"
#include "conversion/StartRefusals.h"
#include "conversion/TemporaryResult.h"
#include "conversion/WorkerCommit.h"
#include "core/AppError.h"
#include "paths/FileAttributes.h"
#include "paths/FileStatus.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "shell/ChildProcess.h"

namespace {

const QString kNoJournalNote = QStringLiteral(
    "Partial results cannot be cleaned up after a crash: no folder for the run's journal could "
    "be made ($XDG_STATE_HOME, ~/.local/state or $XDG_RUNTIME_DIR).");

}  // namespace

struct ConversionRun::RunningFile {
    int row = 0;  // its row at the start
    QString source;
    TemporaryResult result;
    std::unique_ptr<ChildProcess> converter;
    bool stopped = false;  // the user stopped the run while it ran
};

struct ConversionRun::CommittingFile {
    int row = 0;
    QString source;
    QString resultPath;
    QStringList converterWarnings;
    std::unique_ptr<WorkerCommit> commit;
};

ConversionRun::ConversionRun(BusyState& busy, ProgressDisplay& progress, RunReporter& reporter,
                             std::function<OutputChoice()> outputChoice, QObject* parent)
    : QObject(parent),
      busy_(busy),
      progress_(progress),
      reporter_(reporter),
      outputChoice_(std::move(outputChoice)) {}

ConversionRun::~ConversionRun() {
    abandonFiles();
}

void ConversionRun::PushButton2_Click(const QList<FileRow>& rows) {
    if (phase_ == Phase::Idle) {
        start(rows);
    } else if (phase_ == Phase::Converting) {
        stop();
    }
}

void ConversionRun::start(const QList<FileRow>& rows) {
    if (phase_ != Phase::Idle) {
        return;
    }
    phase_ = Phase::Checking;
    const StartCheck check = CheckStart(rows, outputChoice_, reporter_);
    if (check.refused()) {
        phase_ = Phase::Idle;
        if (check.folderMissing) {
            emit folderRefused();
        }
        return;
    }
    converterPath_ = check.converter;
    phase_ = Phase::Converting;
    rows_ = rows;
    QStringList sources;
    sources.reserve(rows_.size());
    for (const FileRow& row : rows_) {
        sources << row.path;
    }
    resultClaims_ = std::make_unique<ResultClaims>(sources);
    report_ = RunReport();
    parallelConversions_ = parallelWanted_ > 0
                               ? std::min(parallelWanted_, Converter::kMostParallelConversions)
                               : Converter::ParallelConversions();
    CommitWorkers().setMaxThreadCount(parallelConversions_);
    nextRow_ = 0;
    convertedCount_ = 0;
    keptCount_ = 0;
    fates_.assign(static_cast<size_t>(rows_.size()), Fate::Pending);
    laterListings_.clear();
    busy_.beginBusy();
    emit convertingChanged(true);
    longWaitPoll_.start();
    startMore();
}

void ConversionRun::startMore() {
    // Kept rows start nothing, so a run of them would go on here without a break: after a
    // slice of them the window gets its turn, and the run goes on from its event loop.
    const int keptBefore = keptCount_;
    while (phase_ == Phase::Converting &&
           static_cast<int>(running_.size()) < parallelConversions_ && nextRow_ < rows_.size()) {
        if (keptCount_ - keptBefore >= kKeptPerSlice) {
            if (!moreQueued_) {
                moreQueued_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        moreQueued_ = false;
                        startMore();
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        startFile(nextRow_++);
    }
    if (running_.empty() && committing_.empty() &&
        (phase_ == Phase::Stopping || (phase_ == Phase::Converting && nextRow_ >= rows_.size()))) {
        endRun();
    }
}

void ConversionRun::startFile(int row) {
    const QString& source = rows_[row].path;
    // Looked at once for its turn: what file it is, and below whether it is still one.
    const std::optional<struct stat> sourceStatus = StatusOf(source);
    // Converting a file twice at once would have two converters race for one result.
    const std::optional<FileIdentity> identity =
        sourceStatus ? std::optional(FileIdentity{sourceStatus->st_dev, sourceStatus->st_ino})
                     : std::nullopt;
    if (const int first = resultClaims_->earlierListing(row, identity); first >= 0) {
        followEarlierListing(row, first);
        return;
    }
    progress_.fileStarted(row + 1, static_cast<int>(rows_.size()));
    RunTrap()(120, [&] {
        const int value = static_cast<int>(static_cast<double>(row + 1) /
                                           static_cast<double>(rows_.size()) * 100);
        const QString text = QStringLiteral("Processing: ") + FileNameOfPath(source);
        longWaitPoll_.showing(text, value);
        progress_.setProgressValue(value);
        progress_.setProgressText(text);
    });
    if (const QString reason = launch(row, sourceStatus); !reason.isEmpty()) {
        failed(row, source, reason);
    }
}

QString ConversionRun::launch(int row, const std::optional<struct stat>& sourceStatus) {
    const QString& source = rows_[row].path;
    OutputChoice choice;
    QString result;
    RunTrap()(126, [&] {
        choice = outputChoice_();
        result = CollapseDoubleSeparators(OutputPathFor(source, rows_[row].root, choice));
    });
    if (result.isEmpty()) {
        return QStringLiteral("no place for the results is chosen");
    }
    // Cut short, the path would name another file.
    if (nativePath(result).size() >= kPathLimit) {
        return QStringLiteral("the result's path would be longer than the system allows: ") +
               result;
    }
    // A pipe, device or folder in a source's place would keep the converter waiting for ever.
    if (!sourceStatus || !S_ISREG(sourceStatus->st_mode)) {
        return QStringLiteral("no longer a readable file");
    }
    // A file already in the result's place is judged before anything is made or started. One
    // that a row of this run wrote is no earlier result: the claims below tell that row's name.
    if (!resultClaims_->claimed(result)) {
        const ExistingVerdict existing = JudgeExisting(*sourceStatus, result, choice.existing);
        if (!existing.failure.isEmpty()) {
            return existing.failure;
        }
        if (existing.kept) {
            keep(row, result);
            return {};
        }
    }
    auto file = std::make_unique<RunningFile>();
    file->row = row;
    file->source = source;
    // The result's sub-folders below the chosen folder are made as its turn comes. Another
    // batch writing into the same tree may remove one it made that stayed empty, between the
    // making and the temporary file: made once more, the file gets its folder.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (choice.folderOption) {
            if (QString problem = resultFolders_.make(CollapseDoubleSeparators(choice.folderText),
                                                      FolderOfPath(result));
                !problem.isEmpty()) {
                return problem;
            }
        }
        const QString problem = file->result.create(result);
        if (problem.isEmpty()) {
            break;
        }
        if (problem != kOutputFolderGone || !choice.folderOption || attempt == 1) {
            return problem;
        }
    }
    file->result.setMadeFolders(resultFolders_.madeAbove(FolderOfPath(result)));
    // The new hidden file shows whether the folder tells "Song.aif" from "song.aif".
    if (QString refusal =
            resultClaims_->claim(source, result, FolderIgnoresCase(file->result.path()));
        !refusal.isEmpty()) {
        file->result.discard();
        return refusal;
    }
    file->converter = std::make_unique<ChildProcess>();
    const int error =
        file->converter->start(Converter::CommandLine(converterPath_, source, file->result.path()));
    if (error != 0) {
        file->result.discard();
        return QStringLiteral("the converter could not be started (%1)").arg(SystemMessage(error));
    }
    RunningFile* started = file.get();
    connect(started->converter.get(), &ChildProcess::ended, this,
            [this, started] { onConverterEnded(started); });
    running_.push_back(std::move(file));
    longWaitPoll_.converterStarted(row);
    return {};
}

void ConversionRun::onConverterEnded(RunningFile* file) {
    const auto found = std::find_if(running_.begin(), running_.end(),
                                    [file](const auto& entry) { return entry.get() == file; });
    if (found == running_.end()) {
        return;
    }
    std::unique_ptr<RunningFile> ended = std::move(*found);
    running_.erase(found);
    const int row = ended->row;
    // This runs inside the converter's own signal: it goes once the signal has returned.
    ChildProcess* converter = ended->converter.release();
    converter->deleteLater();

    // Asked to end, sox closes a short but well-formed result and exits 0: whatever it says, a
    // file the user stopped is not converted, and it did not fail either. Its unfinished result
    // goes with it.
    if (!ended->stopped) {
        const ConverterVerdict verdict = JudgeConversion(
            *converter, converterPath_, ended->result.path(), ended->result.resultPath());
        if (verdict.failure.isEmpty()) {
            commitOnWorker(std::move(ended), verdict.warnings);
        } else {
            const QString& result = ended->result.resultPath();
            failed(row, ended->source,
                   IsFolder(FolderOfPath(result)).value_or(false) ? verdict.failure
                                                                  : kOutputFolderGone);
        }
    }
    // An unfinished result is removed before the next file starts: on a full disk its space is
    // what the next one needs.
    ended.reset();
    longWaitPoll_.converterEnded(row);
    startMore();
}

void ConversionRun::commitOnWorker(std::unique_ptr<RunningFile> file,
                                   const QStringList& converterWarnings) {
    auto committing = std::make_unique<CommittingFile>();
    CommittingFile* entry = committing.get();
    entry->row = file->row;
    entry->source = file->source;
    entry->resultPath = file->result.resultPath();
    entry->converterWarnings = converterWarnings;
    entry->commit = std::make_unique<WorkerCommit>(
        std::move(file->result), file->source,
        [this, entry](const CommitOutcome& outcome) { onCommitted(entry, outcome); });
    committing_.push_back(std::move(committing));
}

void ConversionRun::onCommitted(CommittingFile* file, const CommitOutcome& outcome) {
    const auto found = std::find_if(committing_.begin(), committing_.end(),
                                    [file](const auto& entry) { return entry.get() == file; });
    if (found == committing_.end()) {
        return;
    }
    const std::unique_ptr<CommittingFile> done = std::move(*found);
    committing_.erase(found);
    if (!outcome.failure.isEmpty()) {
        failed(done->row, done->source, outcome.failure);
    } else {
        ++convertedCount_;
        report_.addWarnings(done->row, done->source, done->converterWarnings + outcome.warnings);
        showFileDone(done->row, done->resultPath);
    }
    startMore();
}

void ConversionRun::failed(int row, const QString& source, const QString& reason) {
    report_.addFailure(row, source, reason);
    showFileDone(row, QString());
}

void ConversionRun::keep(int row, const QString& result) {
    ++keptCount_;
    progress_.fileKept(row + 1, static_cast<int>(rows_.size()), rows_[row].path, result);
    settle(row, Fate::Kept);
}

void ConversionRun::showFileDone(int row, const QString& result) {
    progress_.fileDone(row + 1, static_cast<int>(rows_.size()), rows_[row].path, result);
    settle(row, result.isEmpty() ? Fate::Failed : Fate::Converted);
}

void ConversionRun::settle(int row, Fate fate) {
    fates_[static_cast<size_t>(row)] = fate;
    const auto [from, to] = laterListings_.equal_range(row);
    std::vector<int> waiting;
    for (auto entry = from; entry != to; ++entry) {
        waiting.push_back(entry->second);
    }
    laterListings_.erase(from, to);
    for (const int later : waiting) {
        settleLaterListing(later, row);
    }
}

void ConversionRun::followEarlierListing(int row, int first) {
    if (fates_[static_cast<size_t>(first)] == Fate::Pending) {
        laterListings_.emplace(first, row);
    } else {
        settleLaterListing(row, first);
    }
}

void ConversionRun::settleLaterListing(int row, int first) {
    const QString& source = rows_[row].path;
    if (fates_[static_cast<size_t>(first)] == Fate::Failed) {
        failed(row, source,
               QStringLiteral("listed twice; not converted, as its first listing was not: ") +
                   rows_[first].path);
        return;
    }
    // The file's result was there already and stays: so it does for this row too.
    if (fates_[static_cast<size_t>(first)] == Fate::Kept) {
        ++keptCount_;
        fates_[static_cast<size_t>(row)] = Fate::Kept;
        progress_.fileKept(row + 1, static_cast<int>(rows_.size()), source, QString());
        return;
    }
    ++convertedCount_;
    fates_[static_cast<size_t>(row)] = Fate::Converted;
    report_.addListedTwice(row, source, rows_[first].path);
    progress_.fileListedTwice(row + 1, static_cast<int>(rows_.size()), source);
}

std::vector<ChildProcess*> ConversionRun::runningConverters() const {
    std::vector<ChildProcess*> converters;
    for (const auto& file : running_) {
        converters.push_back(file->converter.get());
    }
    return converters;
}

void ConversionRun::stop() {
    if (phase_ != Phase::Converting) {
        return;
    }
    phase_ = Phase::Stopping;
    // A converter that has already ended made its file whole: it counts as usual. Judging
    // it may end the run, when it was the last one.
    for (ChildProcess* converter : runningConverters()) {
        converter->checkEnded();
    }
    if (phase_ != Phase::Stopping) {
        return;
    }
    for (const auto& file : running_) {
        file->stopped = true;
    }
    converterStop_.stop();
    if (running_.empty()) {
        startMore();
    }
}

void ConversionRun::endRun() {
    const bool stopped = phase_ == Phase::Stopping;
    phase_ = Phase::Done;
    longWaitPoll_.stop();
    converterStop_.cancel();
    const ErrorTrap trap = RunTrap();
    trap(134, [&] { busy_.endBusy(); });
    trap(136, [&] { progress_.setProgressValue(0); });
    trap(138, [&] { progress_.setProgressText(kIdleProgressText); });
    resultFolders_.removeEmpty();
    const ResultJournal::Closing closing = ResultJournal::close();
    for (const QString& left : closing.leftBehind) {
        report_.addNote(QStringLiteral("a partial result could not be removed: ") + left);
    }
    if (closing.unavailable) {
        report_.addNote(kNoJournalNote);
    }
    const int total = static_cast<int>(rows_.size());
    const RunCounts counts{convertedCount_, keptCount_, total};
    const RunOutcome outcome{report_.boxText(counts, stopped), report_.details(),
                             report_.warns()     ? MsgIcon::Warning
                             : report_.isEmpty() ? MsgIcon::None
                                                 : MsgIcon::Information};
    emit runEnded(report_.summary(counts, stopped));
    reporter_.ended(outcome, [this, alive = QPointer<ConversionRun>(this)] {
        if (!alive) {
            return;
        }
        phase_ = Phase::Idle;
        resultClaims_.reset();
        rows_.clear();
        emit convertingChanged(false);
    });
}

void ConversionRun::abandon() {
    if (phase_ != Phase::Converting && phase_ != Phase::Stopping) {
        return;
    }
    abandonFiles();
    phase_ = Phase::Idle;
    busy_.endBusy();
    emit convertingChanged(false);
}

void ConversionRun::abandonFiles() {
    // One deadline for everything: a close waits no longer than a Stop gives its converters.
    const QDeadlineTimer deadline(ConverterStop::kGraceMs);
    longWaitPoll_.stop();
    converterStop_.cancel();
    if (running_.empty() && committing_.empty()) {
        return;  // the run's end, or an abandon before, has tidied up
    }
    const std::vector<ChildProcess*> converters = runningConverters();
    for (ChildProcess* converter : converters) {
        converter->disconnect(this);
    }
    ConverterStop::endBy(converters, deadline);
    for (const auto& file : running_) {
        file->result.discard();
    }
    running_.clear();
    // A commit done by the deadline has its result in place, or removed; one that is not is
    // given up.
    bool renameUnderWay = false;
    for (const auto& file : committing_) {
        if (!file->commit->waitUntil(deadline) && !file->commit->abandon()) {
            renameUnderWay = true;
        }
    }
    committing_.clear();
    resultFolders_.removeEmpty();
    // A result whose rename was under way at the deadline takes its place whole, but should the
    // program end first, its hidden file would stay: the journal stays for the next start.
    if (!renameUnderWay) {
        (void)ResultJournal::close();
    }
}
