#include "conversion/ConversionRun.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>
#include <algorithm>
#include <vector>

#include "common/BusyState.h"
#include "conversion/Converter.h"
#include "conversion/ConverterVerdict.h"
#include "conversion/LongWaitNotice.h"
#include "conversion/ProgressDisplay.h"
#include "conversion/ResultClaims.h"
#include "conversion/ResultCommit.h"
#include "conversion/ResultJournal.h"
#include "conversion/RunReporter.h"
#include "conversion/TemporaryResult.h"
#include "core/AppError.h"
#include "paths/FileAttributes.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "shell/ChildProcess.h"
#include "shell/ErrorTrap.h"

namespace {

// The creep's division of the 100-point scale: the bar's own maximum.
constexpr int kPartCount = 100;

ErrorTrap runTrap() {
    return ErrorTrap(TrapId::form1("PushButton2_Click"));
}

}  // namespace

struct ConversionRun::RunningFile {
    int index = 0;  // its row at the start
    QString source;
    TemporaryResult result;
    std::unique_ptr<ChildProcess> converter;
    int polls = 0;
    bool stopped = false;  // the user stopped the run while it ran
    ConverterVerdict verdict;
    CommitOutcome committed;
    QFutureWatcher<void> commit;
};

ConversionRun::ConversionRun(BusyState& busy, ProgressDisplay& progress, RunReporter& reporter,
                             std::function<OutputChoice()> outputChoice, QObject* parent)
    : QObject(parent),
      busy_(busy),
      progress_(progress),
      reporter_(reporter),
      outputChoice_(std::move(outputChoice)) {
    connect(&pollTimer_, &QTimer::timeout, this, &ConversionRun::poll);
    graceTimer_.setSingleShot(true);
    connect(&graceTimer_, &QTimer::timeout, this, [this] {
        for (const auto& file : running_) {
            file->converter->kill();
        }
    });
}

ConversionRun::~ConversionRun() {
    stopConverters();
}

void ConversionRun::setPollInterval(int milliseconds) {
    pollMilliseconds_ = milliseconds;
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
    if (refused(rows)) {
        phase_ = Phase::Idle;
        return;
    }
    phase_ = Phase::Converting;
    rows_ = rows;
    QStringList sources;
    sources.reserve(rows_.size());
    for (const FileRow& row : rows_) {
        sources << row.path;
    }
    claims_ = std::make_unique<ResultClaims>(sources);
    report_ = RunReport();
    parallel_ = parallelWanted_ > 0 ? std::min(parallelWanted_, Converter::kMostParallelConversions)
                                    : Converter::ParallelConversions();
    committers_.setMaxThreadCount(parallel_);
    next_ = 0;
    converted_ = 0;
    noticeShown_ = false;
    busy_.beginBusy();
    emit convertingChanged(true);
    pollTimer_.start(pollMilliseconds_);
    startMore();
}

bool ConversionRun::refused(const QList<FileRow>& rows) {
    const ErrorTrap trap = runTrap();
    bool empty = false;
    trap(100, [&] { empty = rows.isEmpty(); });
    if (empty) {
        trap(102, [&] { reporter_.refused(QStringLiteral("No files added."), MsgIcon::None); });
        return true;
    }
    OutputChoice choice;
    trap(104, [&] { choice = outputChoice_(); });
    // Settings that could not be read can leave both options cleared: one refusal says so,
    // instead of every file failing for want of a place.
    if (!choice.folderOption && !choice.besideOption) {
        trap(104, [&] {
            reporter_.refused(
                QStringLiteral("No place for the results is chosen. Please select \"Save results "
                               "to this folder:\" or \"Save results in folder of original "
                               "file\"."),
                MsgIcon::None);
        });
        return true;
    }
    bool destinationKnown = false;
    trap(104, [&] {
        destinationKnown = IsFolder(choice.folderText).value_or(false) || choice.besideOption;
    });
    if (!destinationKnown) {
        trap(106, [&] {
            reporter_.refused(
                QStringLiteral("Folder does not exist. Please select another folder."),
                MsgIcon::None);
        });
        emit folderRefused();
        return true;
    }
    // The converter is looked up before anything changes, so a missing one refuses cleanly.
    converter_.clear();
    trap(108, [&] { converter_ = Converter::Find(); });
    if (converter_.isEmpty()) {
        trap(110, [&] { reporter_.refused(Converter::missingMessage(), MsgIcon::Warning); });
        return true;
    }
    return false;
}

void ConversionRun::startMore() {
    while (phase_ == Phase::Converting && static_cast<int>(running_.size()) < parallel_ &&
           next_ < rows_.size()) {
        startFile(next_++);
    }
    if (running_.empty() && committing_.empty() &&
        (phase_ == Phase::Stopping || (phase_ == Phase::Converting && next_ >= rows_.size()))) {
        endRun();
    }
}

void ConversionRun::startFile(int index) {
    const QString& source = rows_[index].path;
    progress_.fileStarted(index + 1, static_cast<int>(rows_.size()));
    runTrap()(120, [&] {
        shownValue_ = static_cast<int>(static_cast<double>(index + 1) /
                                       static_cast<double>(rows_.size()) * 100);
        shownText_ = QStringLiteral("Processing: ") + FileNameOfPath(source);
        progress_.setProgressValue(shownValue_);
        progress_.setProgressText(shownText_);
        noticeShown_ = false;
    });
    if (const QString reason = launch(index); !reason.isEmpty()) {
        failed(index, source, reason);
    }
}

QString ConversionRun::launch(int index) {
    const QString& source = rows_[index].path;
    OutputChoice choice;
    QString result;
    runTrap()(126, [&] {
        choice = outputChoice_();
        result = CollapseDoubleSeparators(OutputPathFor(source, rows_[index].root, choice));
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
    if (!IsExistingFile(source)) {
        return QStringLiteral("no longer a readable file");
    }
    // The result's sub-folders below the chosen folder are made as its turn comes.
    if (choice.folderOption) {
        if (QString problem =
                folders_.make(CollapseDoubleSeparators(choice.folderText), FolderOfPath(result));
            !problem.isEmpty()) {
            return problem;
        }
    }
    auto file = std::make_unique<RunningFile>();
    file->index = index;
    file->source = source;
    if (QString problem = file->result.create(result); !problem.isEmpty()) {
        return problem;
    }
    // The new hidden file shows whether the folder tells "Song.aif" from "song.aif".
    if (QString refusal = claims_->claim(source, result, FolderIgnoresCase(file->result.path()));
        !refusal.isEmpty()) {
        file->result.discard();
        return refusal;
    }
    file->converter = std::make_unique<ChildProcess>();
    const int error =
        file->converter->start(Converter::CommandLine(converter_, source, file->result.path()));
    if (error != 0) {
        file->result.discard();
        return QStringLiteral("the converter could not be started (%1)").arg(SystemMessage(error));
    }
    RunningFile* started = file.get();
    connect(started->converter.get(), &ChildProcess::ended, this,
            [this, started] { onConverterEnded(started); });
    running_.push_back(std::move(file));
    return {};
}

void ConversionRun::onConverterEnded(RunningFile* file) {
    const auto found = std::find_if(running_.begin(), running_.end(),
                                    [file](const auto& entry) { return entry.get() == file; });
    if (found == running_.end()) {
        return;
    }
    const bool wasLongest = found == running_.begin();
    std::unique_ptr<RunningFile> ended = std::move(*found);
    running_.erase(found);
    // This runs inside the converter's own signal: it goes once the signal has returned.
    ChildProcess* converter = ended->converter.release();
    converter->deleteLater();

    // Asked to end, sox closes a short but well-formed result and exits 0: whatever it says, a
    // file the user stopped is not converted, and it did not fail either. Its unfinished result
    // goes with it.
    if (!ended->stopped) {
        ended->verdict = JudgeConversion(*converter, converter_, ended->result.path(),
                                         ended->result.resultPath());
        if (ended->verdict.failure.isEmpty()) {
            commitOnWorker(std::move(ended));
        } else {
            const QString& result = ended->result.resultPath();
            failed(ended->index, ended->source,
                   IsFolder(FolderOfPath(result)).value_or(false) ? ended->verdict.failure
                                                                  : kOutputFolderGone);
        }
    }

    if (wasLongest && noticeShown_) {
        progress_.setProgressText(shownText_);
        noticeShown_ = false;
    }
    startMore();
}

void ConversionRun::commitOnWorker(std::unique_ptr<RunningFile> file) {
    RunningFile* committing = file.get();
    connect(&committing->commit, &QFutureWatcher<void>::finished, this,
            [this, committing] { onCommitted(committing); });
    committing_.push_back(std::move(file));
    // The worker alone touches the file's result until it is done.
    committing->commit.setFuture(QtConcurrent::run(&committers_, [committing] {
        committing->committed = CommitResult(committing->result, committing->source);
    }));
}

void ConversionRun::onCommitted(RunningFile* file) {
    const auto found = std::find_if(committing_.begin(), committing_.end(),
                                    [file](const auto& entry) { return entry.get() == file; });
    if (found == committing_.end()) {
        return;
    }
    const std::unique_ptr<RunningFile> done = std::move(*found);
    committing_.erase(found);
    if (!done->committed.failure.isEmpty()) {
        failed(done->index, done->source, done->committed.failure);
    } else {
        ++converted_;
        report_.addWarnings(done->index, done->source,
                            done->verdict.warnings + done->committed.warnings);
        showFileDone(done->index, done->result.resultPath());
    }
    startMore();
}

void ConversionRun::failed(int index, const QString& source, const QString& reason) {
    report_.addFailure(index, source, reason);
    showFileDone(index, QString());
}

void ConversionRun::showFileDone(int index, const QString& result) {
    progress_.fileDone(index + 1, static_cast<int>(rows_.size()), rows_[index].path, result);
}

void ConversionRun::poll() {
    if (running_.empty()) {
        return;
    }
    for (const auto& file : running_) {
        ++file->polls;
    }
    // The notice counts for the file that has been running longest.
    const LongWaitNotice notice(shownText_, shownValue_, kPartCount);
    const int polls = running_.front()->polls;
    if (const std::optional<QString> text = notice.textAt(polls)) {
        progress_.setProgressText(*text);
        noticeShown_ = true;
    }
    runTrap()(130, [&] {
        if (const std::optional<int> value = notice.valueAt(polls)) {
            progress_.setProgressValue(*value);
        }
    });
}

void ConversionRun::stop() {
    if (phase_ != Phase::Converting) {
        return;
    }
    phase_ = Phase::Stopping;
    // A converter that has already ended made its file whole: it counts as usual. Judging
    // it may end the run, when it was the last one.
    std::vector<ChildProcess*> converters;
    for (const auto& file : running_) {
        converters.push_back(file->converter.get());
    }
    for (ChildProcess* converter : converters) {
        converter->checkEnded();
    }
    if (phase_ != Phase::Stopping) {
        return;
    }
    for (const auto& file : running_) {
        file->stopped = true;
        file->converter->terminate();
    }
    if (running_.empty()) {
        startMore();
    } else {
        graceTimer_.start(kStopGraceMs);
    }
}

void ConversionRun::endRun() {
    const bool stopped = phase_ == Phase::Stopping;
    phase_ = Phase::Done;
    pollTimer_.stop();
    graceTimer_.stop();
    const ErrorTrap trap = runTrap();
    trap(134, [&] { busy_.endBusy(); });
    trap(136, [&] { progress_.setProgressValue(0); });
    trap(138, [&] { progress_.setProgressText(kIdleProgressText); });
    folders_.removeEmpty();
    ResultJournal::close();
    const int total = static_cast<int>(rows_.size());
    const RunOutcome outcome{report_.boxText(converted_, total, stopped), report_.details(),
                             report_.isEmpty() ? MsgIcon::None : MsgIcon::Warning};
    emit runEnded(report_.summary(converted_, total, stopped));
    reporter_.ended(outcome, [this, alive = QPointer<ConversionRun>(this)] {
        if (!alive) {
            return;
        }
        phase_ = Phase::Idle;
        claims_.reset();
        rows_.clear();
        emit convertingChanged(false);
    });
}

void ConversionRun::abandon() {
    if (phase_ != Phase::Converting && phase_ != Phase::Stopping) {
        return;
    }
    stopConverters();
    phase_ = Phase::Idle;
    busy_.endBusy();
    emit convertingChanged(false);
}

void ConversionRun::stopConverters() {
    pollTimer_.stop();
    graceTimer_.stop();
    for (const auto& file : running_) {
        file->converter->disconnect(this);
        file->converter->terminate();
    }
    QElapsedTimer grace;
    grace.start();
    for (const auto& file : running_) {
        if (!file->converter->waitForEnded(
                static_cast<int>(std::max<qint64>(0, kStopGraceMs - grace.elapsed())))) {
            file->converter->kill();
            file->converter->waitForEnded(kStopGraceMs);
        }
        file->result.discard();
    }
    running_.clear();
    // A result being committed takes its place or goes within moments; none is left half done.
    committers_.waitForDone();
    committing_.clear();
    folders_.removeEmpty();
    ResultJournal::close();
}
