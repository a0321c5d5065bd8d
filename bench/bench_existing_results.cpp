// A library converted again, all its results up to date, run by hand:
//
//   bench_existing_results [folder for the generated tree]
//
// The intake benchmark's tree (20,000 empty WAV files in 2,000 folders) with a result newer than
// each source already in the output folder, below the same sub-folders. A second run with
// "Replace it when the source is newer" keeps every one; it is timed against the window's walk
// of the same tree (bench_intake's), best of several rounds (goal: at most 3 times as long):
// - in the window: from "Start Converting" on the walked rows to the run's end;
// - on the command line: `tonvale --convert --existing newer --keep-subfolders -o OUT TREE`
//   as a whole, its own walk and start included.
// Ends with 2 when a goal is missed, 1 when it cannot measure.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "common/FileList.h"
#include "conversion/ExistingResults.h"
#include "conversion/OutputPath.h"
#include "paths/PathHelpers.h"
#include "support/FoundControls.h"
#include "support/ScriptedDialogs.h"

namespace {

constexpr int kRounds = 3;
constexpr double kGoal = 3.0;

double msSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Makes the result of every row below out, after its source, so each is newer or as new.
void makeResults(const QList<FileRow>& rows, const QString& out) {
    OutputChoice choice;
    choice.folderOption = true;
    choice.folderText = out;
    choice.keepSubFolders = true;
    for (const FileRow& row : rows) {
        const QString result = CollapseDoubleSeparators(OutputPathFor(row.path, row.root, choice));
        QDir().mkpath(FolderOfPath(result));
        touchFile(result);
    }
}

// The run over the rows already in the list, every result kept: its time, or a negative one
// when it did not end with every row kept.
double runInWindow(Form1& form, const QString& out) {
    ui(form).Option1->setChecked(true);
    ui(form).Check1->setChecked(true);
    ui(form).Text1->setText(out);
    ui(form).Combo1->setCurrentIndex(static_cast<int>(ExistingResults::Newer));
    const QString expected =
        QStringLiteral("Done. 0 of %1 files converted, %1 kept (already there).")
            .arg(form.fileList().rowCount());
    QElapsedTimer clock;
    clock.start();
    const bool allKept = pressStartAndWait(form, expected);
    const double ms = msSince(clock);
    return allKept ? ms : -1;
}

// The whole command line; negative when it did not end with status 0.
double runCommandLine(const QString& tree, const QString& out) {
    QProcess program;
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    program.start(
        QStringLiteral(TONVALE_PROGRAM),
        {QStringLiteral("--convert"), QStringLiteral("--existing"), QStringLiteral("newer"),
         QStringLiteral("--keep-subfolders"), QStringLiteral("-o"), out, tree});
    if (!program.waitForFinished(-1) || program.exitStatus() != QProcess::NormalExit ||
        program.exitCode() != 0) {
        return -1;
    }
    return msSince(clock);
}

bool report(const char* what, double ms, double walkMs) {
    const double ratio = ms / walkMs;
    const bool pass = ratio <= kGoal;
    std::printf("  %-28s %8.1f ms  ratio %5.2f (goal <= %.0f)  %s\n", what, ms, ratio, kGoal,
                pass ? "PASS" : "FAIL");
    std::fflush(stdout);
    return pass;
}

}  // namespace

int main(int argc, char** argv) {
    prepareBenchEnvironment();
    QApplication app(argc, argv);
    ScopedScriptedDialogs dialogs;  // a box would otherwise wait for a user

    const QTemporaryDir scratch = makeScratchFolder(argc, argv, QStringLiteral("bench_existing"));
    if (!scratch.isValid()) {
        return 1;
    }
    std::printf("generating %d folders with %d WAV files and their results ...\n", kTreeFolders,
                kTreeWavFiles);
    std::fflush(stdout);
    const QString tree = generateLibraryTree(scratch.path());
    const QString out = scratch.filePath(QStringLiteral("out"));
    QDir().mkpath(out);

    Form1 form;
    form.show();
    const WalkResult first = walkThroughWindow(form, tree);
    if (first.rows != kTreeWavFiles) {
        std::fprintf(stderr, "the walk found %d files, not %d\n", first.rows, kTreeWavFiles);
        return 1;
    }
    makeResults(form.fileList().rows(), out);

    double walkMs = 1e12;
    double windowMs = 1e12;
    double commandLineMs = 1e12;
    // Warm: one round of each before the measured ones.
    for (int round = 0; round <= kRounds; ++round) {
        const WalkResult walk = walkThroughWindow(form, tree);
        const double window = runInWindow(form, out);
        const double commandLine = runCommandLine(tree, out);
        if (walk.rows != kTreeWavFiles || window < 0 || commandLine < 0) {
            std::fprintf(stderr, "a run did not keep every result\n");
            return 1;
        }
        if (round > 0) {
            walkMs = std::min(walkMs, walk.ms);
            windowMs = std::min(windowMs, window);
            commandLineMs = std::min(commandLineMs, commandLine);
        }
    }
    std::printf("20,000 results up to date, in 2,000 folders (best of %d):\n", kRounds);
    std::printf("  %-28s %8.1f ms\n", "window's walk of the tree", walkMs);
    const bool windowPass = report("window, second run", windowMs, walkMs);
    const bool commandLinePass = report("command line, second run", commandLineMs, walkMs);
    return windowPass && commandLinePass ? 0 : 2;
}
