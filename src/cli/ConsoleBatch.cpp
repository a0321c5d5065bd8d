#include "cli/ConsoleBatch.h"

#include <cerrno>
#include <cstdio>

#include "core/AppError.h"
#include "intake/DropIntake.h"
#include "intake/SkippedItems.h"
#include "paths/PathHelpers.h"
#include "shell/ConsoleStreams.h"

using CommandLine::PrintMessage;

namespace {

// What the walk could not take, every entry on its own line: a terminal scrolls.
void TellLeftOut(const QStringList& unreadable, const QStringList& notAdded,
                 const SkippedItems& skipped) {
    for (const QString& path : unreadable) {
        PrintMessage(
            QStringLiteral("skipped %1: its name cannot be read as text").arg(ShownPath(path)));
    }
    for (const QString& entry : notAdded) {
        PrintMessage(QStringLiteral("skipped %1").arg(ShownPath(entry)));
    }
    for (const QString& folder : skipped.unreadableFolders) {
        PrintMessage(QStringLiteral("folder could not be read: %1").arg(ShownPath(folder)));
    }
    for (const QString& name : skipped.unusablePaths) {
        PrintMessage(
            QStringLiteral("left out, as its name cannot be used: %1").arg(ShownPath(name)));
    }
    for (const QString& path : skipped.failedPaths) {
        PrintMessage(QStringLiteral("could not be examined: %1").arg(ShownPath(path)));
    }
}

// A row's file as its line names it: the path below the folder it was found in, which tells
// two "01 Intro.wav" of two albums apart; a file given on its own by its whole path.
QString ShownName(const FileRow& row) {
    if (row.root.isEmpty()) {
        return row.path;
    }
    const QString folder = WithTrailingSeparator(row.root);
    return row.path.startsWith(folder) ? row.path.mid(folder.size()) : row.path;
}

}  // namespace

ConsoleBatch::ConsoleBatch(CommandLine::Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      progress_(options_.quiet, options_.nullSeparated),
      printer_(options_.quiet),
      run_(*this, progress_, printer_, [this] {
          OutputChoice choice;
          choice.folderOption = !options_.outputFolder.isEmpty();
          choice.besideOption = !choice.folderOption;
          choice.folderText = options_.outputFolder;
          choice.keepSubFolders = options_.keepSubFolders;
          choice.existing = options_.existing;
          return choice;
      }) {
    run_.setParallelConversions(options_.jobs);
    // Results made into a folder inside one given are not sources of the next batch.
    queue_.setFolderLeftOut([this] { return options_.outputFolder; });
    connect(&run_, &ConversionRun::runEnded, this, [this] { converting_ = false; });
    connect(&run_, &ConversionRun::convertingChanged, this, [this](bool converting) {
        if (!converting) {
            runEnded();
        }
    });
    // Told from within the write, which may be deep inside the run: acted on from the loop.
    OnConsoleWriteFailure([this](std::FILE* stream, int error) {
        QMetaObject::invokeMethod(
            this, [this, stream, error] { outputFailed(stream, error); }, Qt::QueuedConnection);
    });
}

ConsoleBatch::~ConsoleBatch() {
    OnConsoleWriteFailure(nullptr);
    // A walk still under way ends without handing its rows on to a run.
    queue_.disconnect(this);
    queue_.end();
}

void ConsoleBatch::start() {
    // Only what lies below --base can keep its sub-folders there.
    if (!options_.base.isEmpty()) {
        const QString below = WithTrailingSeparator(options_.base);
        QStringList inside;
        for (const QString& path : std::as_const(options_.paths)) {
            if (path == options_.base || path.startsWith(below)) {
                inside << path;
            } else {
                PrintMessage(QStringLiteral("left out, as it is not below --base %1: %2")
                                 .arg(ShownPath(options_.base), ShownPath(path)));
                leftOut_ = true;
            }
        }
        options_.paths = inside;
    }
    walking_ = true;
    connect(&queue_, &IntakeQueue::idle, this, &ConsoleBatch::walked, Qt::SingleShotConnection);
    // "*" asks for every file, as the window's question does.
    QueueDroppedPaths(
        queue_, options_.paths,
        [this](const QStringList& notAdded, const SkippedItems& skipped) {
            leftOut_ = leftOut_ || !options_.unreadablePaths.isEmpty() || !notAdded.isEmpty() ||
                       !skipped.isEmpty();
            TellLeftOut(options_.unreadablePaths, notAdded, skipped);
        },
        QStringLiteral("*.") + options_.extension);
}

void ConsoleBatch::interrupt() {
    if (walking_) {
        interrupted_ = true;
        queue_.end();
    } else if (converting_) {
        interrupted_ = true;
        run_.stop();
    }
}

void ConsoleBatch::outputFailed(std::FILE* stream, int error) {
    // Standard error may be the stream that failed: then nothing can be said.
    PrintMessage(QStringLiteral("standard %1 could not be written (%2): the batch stops.")
                     .arg(stream == stdout ? QStringLiteral("output") : QStringLiteral("error"),
                          SystemMessage(error)));
    interrupt();
}

void ConsoleBatch::walked() {
    walking_ = false;
    if (interrupted_) {
        PrintMessage(QStringLiteral("stopped before any file was converted."));
        end(kInterrupted);
        return;
    }
    QList<FileRow> rows = list_.rows();
    // Every path given lies below the base: its rows keep their folders below it, whether
    // named on their own or found in a folder given.
    if (!options_.base.isEmpty()) {
        for (FileRow& row : rows) {
            row.root = options_.base;
        }
    }
    if (rows.isEmpty()) {
        PrintMessage(
            options_.paths.size() == 1
                ? QStringLiteral("no files to convert were found in %1.").arg(options_.paths[0])
                : QStringLiteral("no files to convert were found."));
        end(CommandLine::kUsageError);
        return;
    }
    total_ = static_cast<int>(rows.size());
    QStringList shownNames;
    for (const FileRow& row : rows) {
        shownNames << ShownName(row);
    }
    progress_.setShownNames(shownNames);
    converting_ = true;
    run_.start(rows);
    if (!run_.IsConverting()) {
        // Refused with a message of the run's own, before any file started.
        converting_ = false;
        end(CommandLine::kUsageError);
    }
}

void ConsoleBatch::runEnded() {
    const int converted = progress_.converted();
    const int kept = progress_.kept();
    // A kept file was there already: it is done with as much as a converted one.
    const bool allConverted = converted + kept == total_;
    // The run's own report printed its lists; the totals are told here, once, as the last line.
    if (!options_.quiet || !allConverted) {
        const QString totals =
            (total_ == 1 ? QStringLiteral("%1 of %2 file converted")
                         : QStringLiteral("%1 of %2 files converted"))
                .arg(converted)
                .arg(total_) +
            (kept > 0 ? QStringLiteral(", %1 kept.\n").arg(kept) : QStringLiteral(".\n"));
        WriteToConsole(stderr, interrupted_ ? QStringLiteral("Stopped: ") + totals : totals);
    }
    // A path given, or a folder below one, that could not be taken is a file not converted.
    end(interrupted_ ? kInterrupted : allConverted && !leftOut_ ? 0 : kSomeNotConverted);
}

void ConsoleBatch::end(int exitStatus) {
    if (ended_) {
        return;
    }
    ended_ = true;
    // A list of results or a report that did not reach its reader is no success, whatever the
    // files did.
    if (const int failure = ConsoleWriteFailure(); failure != 0) {
        exitStatus = failure == EPIPE ? kOutputClosed : kOutputFailed;
    }
    emit ended(exitStatus);
}
