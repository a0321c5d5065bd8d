// Filling the list at scale, run by hand: prints times and ratios, asserts nothing.
//
//   bench_intake [folder-for-the-generated-tree]
//
// 1. A tree of 20,000 WAV files in 2,000 folders (and 10,000 other files): the folder walk,
//    from asking for it to its last row in the list, against `find <tree> -type f -iname
//    '*.wav'` on the same warm tree (goal: ratio <= 3).
// 2. A tree of 100,000 WAV files in 400 folders: the window's largest gap while it is walked,
//    the largest time between two ticks of a 5 ms timer on the window's thread from asking for
//    the walk to its last row (goal <= 30 ms; the 20,000-file walk reports it too), and the
//    walk against find again (no goal: find has only 400 folders to read).
// 3. 100,000 rows: adding, scrolling through and clearing them, and the peak memory of the
//    process (goal < 150 MB).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "common/FileList.h"
#include "common/IntakeQueue.h"
#include "intake/AddFolder.h"
#include "intake/SkippedItems.h"
#include "support/FoundControls.h"
#include "support/ScriptedDialogs.h"

namespace {

constexpr int kRuns = 5;
constexpr int kManyRows = 100000;
constexpr int kLargeFolders = 400;
constexpr int kLargeFilesEach = 250;  // 400 * 250 = 100,000 files

// Returns the root of a tree of 100,000 WAV files.
QString generateLargeTree(const QString& base) {
    const QString root = base + QStringLiteral("/large");
    for (int folder = 0; folder < kLargeFolders; ++folder) {
        const QString path = root + QStringLiteral("/folder %1").arg(folder);
        QDir().mkpath(path);
        for (int file = 0; file < kLargeFilesEach; ++file) {
            touchFile(path + QStringLiteral("/take %1.wav").arg(file));
        }
    }
    return root;
}

double runFind(const QString& root, int* found) {
    QElapsedTimer clock;
    clock.start();
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f"),
                                        QStringLiteral("-iname"), QStringLiteral("*.wav")});
    find.waitForFinished(-1);
    const QByteArray out = find.readAllStandardOutput();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    *found = static_cast<int>(out.count('\n'));
    return ms;
}

// The best walk and find times of several runs, and the worst gap of them all.
struct Comparison {
    double findMs = 1e12;
    int found = 0;
    WalkResult best;
    double largestGapMs = 0;
};

Comparison compareWithFind(Form1& form, const QString& root, int runs) {
    Comparison comparison;
    comparison.best.ms = 1e12;
    // Warm the tree for both sides first.
    runFind(root, &comparison.found);
    walkThroughWindow(form, root);
    for (int run = 0; run < runs; ++run) {
        comparison.findMs = std::min(comparison.findMs, runFind(root, &comparison.found));
        const WalkResult walk = walkThroughWindow(form, root);
        if (walk.ms < comparison.best.ms) {
            comparison.best = walk;
        }
        comparison.largestGapMs = std::max(comparison.largestGapMs, walk.largestGapMs);
    }
    return comparison;
}

// ratioGoal: whether the walk's time against find's has a goal for this tree.
void printComparison(const char* what, const Comparison& c, int runs, bool ratioGoal) {
    std::printf("%s\n", what);
    std::printf("  find -iname '*.wav':     %8.1f ms  (%d files)\n", c.findMs, c.found);
    std::printf("  walk to the last row:    %8.1f ms  (%d rows)\n", c.best.ms, c.best.rows);
    std::printf("  ratio walk / find:       %8.2f   %s\n", c.best.ms / c.findMs,
                ratioGoal ? "(goal <= 3)" : "(no goal: few folders, so find has little to do)");
    std::printf("  window's largest gap:    %8.1f ms (goal <= 30, worst of %d runs)\n",
                c.largestGapMs, runs);
    if (c.best.rows != c.found) {
        std::printf("  MISMATCH: the walk added %d rows, find found %d files\n", c.best.rows,
                    c.found);
    }
    std::fflush(stdout);
}

double peakMemoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

void waitForPaint(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

double msSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    ScopedScriptedDialogs dialogs;  // a box would otherwise wait for a user

    const QTemporaryDir scratch = makeScratchFolder(argc, argv, QStringLiteral("bench_intake"));
    if (!scratch.isValid()) {
        return 1;
    }
    std::printf("generating %d folders with %d WAV files ...\n", kTreeFolders, kTreeWavFiles);
    std::fflush(stdout);
    const QString root = generateLibraryTree(scratch.path());

    Form1 form;
    form.show();
    waitForPaint(200);

    printComparison("20,000 WAV files in 2,000 folders:", compareWithFind(form, root, kRuns), kRuns,
                    true);
    std::printf("generating %d WAV files in %d folders ...\n", kLargeFolders * kLargeFilesEach,
                kLargeFolders);
    std::fflush(stdout);
    const QString large = generateLargeTree(scratch.path());
    printComparison("100,000 WAV files in 400 folders:", compareWithFind(form, large, 3), 3, false);

    // 100,000 rows.
    form.fileList().clear();
    waitForPaint(50);
    const QString prefix = root + QStringLiteral("/album 7/disc 12/a rather long file name, take ");
    QElapsedTimer clock;
    clock.start();
    for (int row = 0; row < kManyRows; ++row) {
        form.fileList().AppendFileRow(prefix + QString::number(row) + QStringLiteral(".wav"));
    }
    QCoreApplication::processEvents();
    const double addMs = msSince(clock);
    QScrollBar* bar = ui(form).ListView1->verticalScrollBar();
    clock.start();
    constexpr int kScrollSteps = 200;
    for (int step = 0; step <= kScrollSteps; ++step) {
        bar->setValue(bar->maximum() * step / kScrollSteps);
        ui(form).ListView1->viewport()->repaint();
    }
    const double scrollMs = msSince(clock);
    clock.start();
    ui(form).ListView1->scrollToBottom();
    ui(form).ListView1->viewport()->repaint();
    const double bottomMs = msSince(clock);
    clock.start();
    form.fileList().clear();
    ui(form).ListView1->viewport()->repaint();
    const double clearMs = msSince(clock);
    std::printf("add %d rows one by one: %8.1f ms\n", kManyRows, addMs);
    std::printf("scroll through them:     %8.1f ms for %d repaints (%.2f ms each)\n", scrollMs,
                kScrollSteps + 1, scrollMs / (kScrollSteps + 1));
    std::printf("jump to the last row:    %8.1f ms\n", bottomMs);
    std::printf("clear them:              %8.1f ms\n", clearMs);
    std::printf("peak memory (VmHWM):     %8.1f MB (goal < 150)\n", peakMemoryMb());
    return 0;
}
