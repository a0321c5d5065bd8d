// "tonvale --convert": the real program run as a process, without any display.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "cli/ConsoleBatch.h"
#include "common/FileList.h"
#include "common/FileRow.h"
#include "conversion/OutputPath.h"
#include "paths/PathHelpers.h"
#include "settings/Settings.h"
#include "support/ConversionSupport.h"
#include "support/FileTree.h"
#include "support/FormFixture.h"
#include "support/SoundFiles.h"
#include "support/TestEnvironment.h"

using namespace SoundFiles;

namespace {

// What a run of the program left: its exit status, its standard output's lines and its
// standard error.
struct Ran {
    // Stays -1 when the run did not end normally: finish() leaves it there after a timeout, and
    // also uses -1 for a crash, where an exit code means nothing.
    int status = -1;
    // Split on line feeds with empty parts dropped, so the final line feed adds no empty entry.
    // NUL-ended paths written by -0 stay inside one entry, and filesFrom splits them itself.
    QStringList out;
    // Kept whole rather than split, so tests can check exact beginnings and endings, including the
    // final line feed.
    QString err;
};

// The program as a script or a cron job starts it: no display of any kind, a settings folder
// of its own, the working folder given. path replaces PATH when set.
class CommandLineRun {
public:
    // Starts from the system environment and removes the three variables through which Qt could
    // find an X11 or Wayland display. It points XDG_CONFIG_HOME at config_'s folder, so settings
    // are read and written only there. PATH is replaced only for a non-null path: an empty but
    // non-null string still replaces it. exitStatus uses this to pass an empty folder's path, so
    // no converter can be found.
    explicit CommandLineRun(const QString& workFolder, const QString& path = QString()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(QLatin1String(name));
        }
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.folder());
        if (!path.isNull()) {
            environment.insert(QStringLiteral("PATH"), path);
        }
        // The environment and working folder take effect at start(), so tests that edit them
        // through process() must do it before starting.
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(workFolder);
    }

    // Tests use it to place a settings file before the run, or to give parallel a HOME of its own.
    QString configFolder() const { return config_.folder(); }
    // Gives direct access for what start() does not offer: a child-process modifier, writing to
    // standard input before it closes, or environment edits made after construction.
    QProcess& process() { return process_; }

    // under: a program that runs it, with its own arguments first.
    void start(const QStringList& arguments, const QStringList& under = {}) {
        // The first word of the combined list is what runs. With an empty under, that is the
        // program itself. With under = {"/bin/sh", "-c", spread, "sh"} and no arguments, it runs
        // sh -c spread sh PROGRAM, so "sh" becomes $0 and the program becomes $1.
        const QStringList command =
            under + QStringList{QStringLiteral(TONVALE_PROGRAM)} + arguments;
        process_.start(command.first(), command.mid(1));
        // Standard input is closed at once, so a run that reads it (for example with --files-from
        // -) sees an empty list instead of waiting forever.
        process_.closeWriteChannel();
    }

    // Waits up to 120 seconds. On a timeout it kills the process and returns an empty Ran with
    // status -1, so a hung program fails the status check instead of hanging the test. Output is
    // read only after the process has ended.
    Ran finish() {
        Ran ran;
        if (!process_.waitForFinished(120000)) {
            process_.kill();
            process_.waitForFinished();
            return ran;
        }
        ran.status = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        ran.out = QString::fromLocal8Bit(process_.readAllStandardOutput())
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ran.err = QString::fromLocal8Bit(process_.readAllStandardError());
        return ran;
    }

    // Start and finish in one call. Tests that must act while the batch runs, such as sending a
    // signal, call start() and finish() separately.
    Ran run(const QStringList& arguments, const QStringList& under = {}) {
        start(arguments, under);
        return finish();
    }

private:
    // The folder that XDG_CONFIG_HOME points to. It lives exactly as long as the run object.
    IsolatedConfig config_;
    QProcess process_;
};

// A stand-in that logs each source it is given, then lets the real sox convert it.
QByteArray LoggingConverter(const QString& log) {
    // A shell script that appends its second argument, the source, to the log file, one line per
    // call. It then replaces itself with the real sox, given the second and fifth arguments as
    // input and output. For example, a call with $2=/m/a.wav and $5=/o/a.aif logs /m/a.wav and
    // runs sox /m/a.wav /o/a.aif. %1 becomes the log path and %2 the real sox.
    return QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$2\" >> '%1'\nexec '%2' \"$2\" \"$5\"\n")
        .arg(log, realSox())
        .toUtf8();
}

}  // namespace

// Each private slot is a QtTest test function. A slot ending in _data builds the table of rows
// that the slot of the same name then runs once per row.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void exitStatus_data();
    void exitStatus();
    void messageLines_data();
    void messageLines();
    void quietPrintsOnlyWhatWentWrong();
    void aTerminalHoldsOneRewrittenLine();
    void folderWalkGivesTheWindowsRows();
    void interrupted_data();
    void interrupted();
    void interruptedWhileWalking();
    void noDisplayNeededAndNoSettingWritten();
    void aResultIsFlushedBeforeItReplacesAFile();
    void filesFrom_data();
    void filesFrom();
    void batchesSpreadByParallelMakeOneTree();
    void edges_data();
    void edges();
};

void CommandLineTest::exitStatus_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("noConverter");
    QTest::addColumn<int>("status");
    // The results on standard output, relative to the working folder, in the rows' order.
    QTest::addColumn<QStringList>("results");
    // Lines standard error must hold; for a refusal before the start, its only line.
    QTest::addColumn<QStringList>("errLines");

    // -j 1 keeps one conversion at a time, so the "[n/N]" lines and the results come in the order
    // the files were taken.
    const QStringList good = {"--convert", "-j", "1", "-o", "out", "music"};
    // A folder was given, so each progress line names the file by its path below that folder
    // ("a.wav") rather than by its full path.
    QTest::newRow("all good") << good << false << 0 << QStringList{"out/a.aif", "out/b.aif"}
                              << QStringList{"[1/2] Converted: a.wav", "[2/2] Converted: b.wav",
                                             "2 of 2 files converted."};
    // A file named directly is shown with its whole path. With --beside-source its result goes
    // next to it as music/notes.aif, even though a .txt file would not be taken from a folder
    // walk.
    QTest::newRow("beside each source, a file named directly")
        << QStringList{"--convert", "--beside-source", "music/notes.txt"} << false << 0
        << QStringList{"music/notes.aif"}
        << QStringList{"[1/1] Converted: %1/music/notes.txt", "1 of 1 file converted."};
    // broken.wav, named first, takes [1/3]. The other two are still converted, and one failure is
    // enough for status 1.
    QTest::newRow("one failing file")
        << QStringList{"--convert", "-j", "1", "-o", "out", "broken.wav", "music"} << false << 1
        << QStringList{"out/a.aif", "out/b.aif"}
        << QStringList{"[1/3] Not converted: %1/broken.wav",
                       "1 file was not converted:", "2 of 3 files converted."};
    // Both sources map to out/a.aif. One is refused, so only one result is made; the result check
    // in exitStatus ties that result to music/a.wav, the first one named.
    QTest::newRow("a refused collision")
        << QStringList{"--convert", "-j", "1", "-o", "out", "music/a.wav", "other/a.wav"} << false
        << 1 << QStringList{"out/a.aif"}
        << QStringList{"1 file was not converted:", "1 of 2 files converted."};
    // A path that names nothing is skipped with a message and not counted: the totals say "1 of
    // 1", yet the status is still 1.
    QTest::newRow("a path given that names nothing")
        << QStringList{"--convert", "-o", "out", "music/a.wav", "missing.wav"} << false << 1
        << QStringList{"out/a.aif"}
        << QStringList{"tonvale: skipped %1/missing.wav: no file or folder of that name was found",
                       "1 of 1 file converted."};
    // The extension matches in any case, with or without its dot or "*.".
    for (const char* extension : {"TXT", ".txt", "*.Txt"}) {
        // Each spelling of the extension must pick out only music/notes.txt, so none of the .wav
        // files in the same folder are taken.
        QTest::addRow("-e %s", extension)
            << QStringList{"--convert", "-e", extension, "-o", "out", "music"} << false << 0
            << QStringList{"out/notes.aif"}
            << QStringList{"[1/1] Converted: notes.txt", "1 of 1 file converted."};
    }
    // Rows with status 2 are refused before anything starts: no results, nothing on standard
    // output, and exactly one line on standard error.
    QTest::newRow("no such output folder")
        << QStringList{"--convert", "-o", "nowhere", "music"} << false << 2 << QStringList{}
        << QStringList{"tonvale: the output folder %1/nowhere does not exist."};
    // other/empty holds only readme.txt, which the default extension does not take, so the folder
    // counts as empty.
    QTest::newRow("no files found")
        << QStringList{"--convert", "-o", "out", "other/empty"} << false << 2 << QStringList{}
        << QStringList{
               "tonvale: no files to convert were found in "
               "%1/other/empty."};
    // The option's name is quoted without its dashes, and the message points to --help.
    QTest::newRow("unknown option")
        << QStringList{"--convert", "--colour", "music"} << false << 2 << QStringList{}
        << QStringList{"tonvale: Unknown option 'colour'. (See \"tonvale --help\".)"};
    // Qt's own options are nothing a program without a window takes.
    QTest::newRow("no --help-all") << QStringList{"--help-all"} << false << 2 << QStringList{}
                                   << QStringList{
                                          "tonvale: Unknown option 'help-all'. (See "
                                          "\"tonvale --help\".)"};
    // noConverter makes PATH an empty folder, so the converter cannot be found and the whole batch
    // is refused with one line.
    QTest::newRow("missing converter") << good << true << 2 << QStringList{}
                                       << QStringList{
                                              "tonvale: The sound converter program \"sox\" was "
                                              "not found, so nothing was converted. Please "
                                              "install the Debian package \"sox\" (sudo apt "
                                              "install sox) and try again."};
}

// The exit status says how the batch went; standard output holds exactly the results made,
// and a batch refused before its start says why in one line and makes nothing.
void CommandLineTest::exitStatus() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, noConverter);
    QFETCH(int, status);
    QFETCH(QStringList, results);
    QFETCH(QStringList, errLines);
    // Each row gets a fresh temporary tree, removed again when the QTemporaryDir goes out of
    // scope.
    QTemporaryDir work;
    const QDir dir(work.path());
    // "out" and "other/empty" must exist for their rows. "nowhere" must not, since the "no such
    // output folder" row depends on it.
    QVERIFY(dir.mkpath(QStringLiteral("out")) && dir.mkpath(QStringLiteral("other/empty")));
    QVERIFY(dir.mkpath(QStringLiteral("music")));
    makeWav(work.filePath(QStringLiteral("music")), QStringLiteral("a.wav"));
    makeWav(work.filePath(QStringLiteral("music")), QStringLiteral("b.wav"));
    // Not taken from the folder (not "*.wav"), but converted when named.
    makeWav(work.filePath(QStringLiteral("music")), QStringLiteral("notes.txt"));
    makeWav(work.filePath(QStringLiteral("other")), QStringLiteral("a.wav"));
    writeFile(work.filePath(QStringLiteral("other/empty/readme.txt")), "not sound");
    // The file begins like a WAV file but holds no sound, so its conversion fails.
    writeFile(work.filePath(QStringLiteral("broken.wav")), "RIFF, but no sound");
    // An empty folder. Used as PATH, it leaves no program at all to find, the converter included.
    QTemporaryDir emptyBin;

    // QString() is null, so the run keeps the inherited PATH.
    CommandLineRun run(work.path(), noConverter ? emptyBin.path() : QString());
    const Ran ran = run.run(arguments);
    // The status is checked with standard error as the failure message, so a wrong status shows
    // why.
    QVERIFY2(ran.status == status, qPrintable(ran.err));
    // Standard output must list exactly the expected results, in the rows' order. The .aif files
    // found under the working folder must be the same list, so nothing beyond the printed results
    // was made.
    QCOMPARE(ran.out, PathsUnder(work.path(), results));
    QCOMPARE(AifFilesBelow(work.path()), results);
    // Each result holds the sound of its source in "music".
    for (const QString& result : results) {
        // Works back from a result to its source. "notes" comes from music/notes.txt and anything
        // else from music/<name>.wav; for example out/b.aif is compared with music/b.wav.
        const QString name = StripExtension(FileNameOfPath(result));
        const QString source = name == QLatin1String("notes")
                                   ? QStringLiteral("music/notes.txt")
                                   : QStringLiteral("music/") + name + QStringLiteral(".wav");
        verifySameSound(work.filePath(result), work.filePath(source));
    }
    // SkipEmptyParts drops the empty piece that follows the final line feed.
    const QStringList errLinesGot = ran.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A refusal must have exactly one line on standard error. The expected line is copied before
    // %1 is replaced, because errLines is const.
    if (status == 2) {
        QCOMPARE(errLinesGot,
                 QStringList{QString(errLines.first()).replace(QStringLiteral("%1"), work.path())});
        return;
    }
    // The line is taken by value, so replace() changes only this copy.
    for (QString line : errLines) {
        line.replace(QStringLiteral("%1"), work.path());
        QVERIFY2(errLinesGot.contains(line), qPrintable(line + QStringLiteral(" in:\n") + ran.err));
    }
    // The totals must be the last line. In every row that gets this far, that line holds no %1, so
    // it is compared unreplaced.
    QCOMPARE(errLinesGot.last(), errLines.last());
    // The totals are told once.
    QCOMPARE(errLinesGot.filter(QRegularExpression(QStringLiteral(" files? converted"))).size(), 1);
}

void CommandLineTest::messageLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // Every line of standard error, in order; %1 stands for the working folder.
    QTest::addColumn<QStringList>("lines");
    // The warning given when --keep-subfolders comes without -o. It is printed before any progress
    // line.
    const QString ignored = QStringLiteral(
        "tonvale: --keep-subfolders has no effect without --output-folder: each result goes "
        "beside its source.");
    // Both albums hold a file named "01 Intro.wav". Naming each by its path below the given folder
    // keeps their lines apart.
    QTest::newRow("a folder given: each file by its path below it")
        << QStringList{"--convert", "-j", "1", "-o", "out", "--keep-subfolders", "library"} << 0
        << QStringList{"[1/2] Converted: Album 1/01 Intro.wav",
                       "[2/2] Converted: Album 2/01 Intro.wav", "2 of 2 files converted."};
    // Without --keep-subfolders, both files map to out/01 Intro.aif. The refused one takes [1/2],
    // ahead of the converted one, and its detail line names both sources in full.
    QTest::newRow("two albums' intros into one folder: the refused one told apart")
        << QStringList{"--convert", "-j", "1", "-o", "out", "library"} << 1
        << QStringList{"[1/2] Not converted: Album 2/01 Intro.wav",
                       "[2/2] Converted: Album 1/01 Intro.wav", "1 file was not converted:",
                       "%1/library/Album 2/01 Intro.wav: another file of this batch has the same "
                       "result name: %1/library/Album 1/01 Intro.wav",
                       "1 of 2 files converted."};
    // A file named directly shows its whole path, and "file" is singular for a count of one.
    QTest::newRow("a file given: its whole path; one file")
        << QStringList{"--convert", "library/Album 1/01 Intro.wav"} << 0
        << QStringList{"[1/1] Converted: %1/library/Album 1/01 Intro.wav",
                       "1 of 1 file converted."};
    // The warning appears once, first, and the results go beside their sources.
    QTest::newRow("--keep-subfolders without -o: said once, results beside their sources")
        << QStringList{"--convert", "-j", "1", "--keep-subfolders", "library"} << 0
        << QStringList{ignored, "[1/2] Converted: Album 1/01 Intro.wav",
                       "[2/2] Converted: Album 2/01 Intro.wav", "2 of 2 files converted."};
}

// A log of a batch names each file so that two of one name from two folders differ, and tells
// the totals once, as its last line.
void CommandLineTest::messageLines() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("out")));
    QStringList sources;
    // Two folders with the same file name. sources[0] is Album 1 and sources[1] is Album 2.
    for (const char* album : {"Album 1", "Album 2"}) {
        const QString folder = work.filePath(QStringLiteral("library/") + QLatin1String(album));
        QVERIFY(QDir().mkpath(folder));
        sources << makeWav(folder, QStringLiteral("01 Intro.wav"));
    }
    CommandLineRun run(work.path());
    const Ran ran = run.run(arguments);
    QVERIFY2(ran.status == status, qPrintable(ran.err));
    // lines is the row's local copy, so replaceInStrings changes only this test's view.
    lines.replaceInStrings(QStringLiteral("%1"), work.path());
    // Every line of standard error is compared exactly, in order, not just looked for.
    QCOMPARE(ran.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
    // The sub-folders kept or not, each result holds the sound of its own source.
    for (const QString& result : ran.out) {
        // A result whose path contains "Album 2" comes from sources[1]. Anything else, including
        // out/01 Intro.aif when sub-folders are not kept, comes from sources[0].
        const QString album = result.contains(QStringLiteral("Album 2")) ? sources[1] : sources[0];
        verifySameSound(result, album);
    }
    // Without -o, results go beside their sources: each source's .aif must exist exactly when it
    // was printed. With -o, no .aif may appear beside any source.
    const bool beside = !arguments.contains(QStringLiteral("-o"));
    for (const QString& source : sources) {
        QCOMPARE(PathExists(aifOf(source)), beside && ran.out.contains(aifOf(source)));
    }
}

// Quiet, a run that went well prints nothing but its results; one that did not still says
// what failed.
void CommandLineTest::quietPrintsOnlyWhatWentWrong() {
    QTemporaryDir work;
    const QString good = makeWav(work.path(), QStringLiteral("good.wav"));
    // Only the four "RIFF" bytes, so the converter fails on this file.
    const QString broken = writeFile(work.filePath(QStringLiteral("broken.wav")), "RIFF");
    CommandLineRun quiet(work.path());
    // One good file with -q: standard output holds just its result, and standard error stays
    // entirely empty.
    const Ran ran = quiet.run({QStringLiteral("--convert"), QStringLiteral("-q"), good});
    QCOMPARE(ran.status, 0);
    QCOMPARE(ran.out, QStringList{aifOf(good)});
    QCOMPARE(ran.err, QString());

    CommandLineRun failing(work.path());
    // The long form --quiet. -j 1 and the good file first fix the order of the batch.
    const Ran failed = failing.run({QStringLiteral("--convert"), QStringLiteral("--quiet"),
                                    QStringLiteral("-j"), QStringLiteral("1"), good, broken});
    QCOMPARE(failed.status, 1);
    QCOMPARE(failed.out, QStringList{aifOf(good)});
    // Even when quiet, the failure block appears: its heading, then the failed path followed by ":
    // " and a reason, which is not checked here. No progress line comes before it.
    QVERIFY2(failed.err.startsWith(QStringLiteral("1 file was not converted:\n") + broken +
                                   QStringLiteral(": ")),
             qPrintable(failed.err));
    // The totals still end standard error.
    QVERIFY(failed.err.endsWith(QStringLiteral("\n1 of 2 files converted.\n")));
}

// On a terminal the progress is one line, rewritten for each file the run takes up and cleared
// before the summary.
void CommandLineTest::aTerminalHoldsOneRewrittenLine() {
    QTemporaryDir work;
    const QString a = makeWav(work.path(), QStringLiteral("a.wav"));
    const QString b = makeWav(work.path(), QStringLiteral("b.wav"));
    int terminal = -1;
    int side = -1;
    // openpty returns the master end (terminal), read here, and the slave end (side), which
    // becomes the program's standard error. The program therefore finds a terminal there.
    QCOMPARE(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
    // Raw mode on the slave turns off output processing. A "\n" then reaches the master as
    // written, not as "\r\n", so the comparison below sees the program's own bytes.
    termios raw{};
    ::tcgetattr(side, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(side, TCSANOW, &raw);
    CommandLineRun run(work.path());
    // Runs in the child after fork and before exec. Only standard error moves to the terminal;
    // standard output stays the QProcess pipe that ran.out reads.
    run.process().setChildProcessModifier([side] { ::dup2(side, STDERR_FILENO); });
    // "-j1" tests the form with the value attached. One job at a time fixes the order of the
    // rewritten lines.
    const Ran ran = run.run({QStringLiteral("--convert"), QStringLiteral("-j1"), a, b});
    ::close(side);
    QByteArray shown;
    char buffer[4096];
    ssize_t got = 0;
    // Collects everything the program wrote to the terminal, until read returns 0 or -1.
    while ((got = ::read(terminal, buffer, sizeof buffer)) > 0) {
        shown.append(buffer, got);
    }
    ::close(terminal);
    QCOMPARE(ran.status, 0);
    QCOMPARE(ran.out, (QStringList{aifOf(a), aifOf(b)}));
    // Each progress line starts with a carriage return and ends with ESC [K (erase to end of
    // line), with no line feed, so it overwrites the one before. "\r\x1b[K" then clears the line
    // before the summary. No "Converted:" line reaches a terminal at all.
    QCOMPARE(shown, QByteArray("\r[1/2] Processing: a.wav\x1b[K"
                               "\r[2/2] Processing: b.wav\x1b[K"
                               "\r\x1b[K"
                               "2 of 2 files converted.\n"));
}

// A folder given is walked as the window walks it with "Add All WAV File(s) In Folder": the
// same rows in the same order, each with its folder as its root, so that the kept sub-folders
// come out the same.
void CommandLineTest::folderWalkGivesTheWindowsRows() {
    // Compares the command line's folder walk with the walk the window makes on the same tree.
    QTemporaryDir work;
    const QString music = work.filePath(QStringLiteral("music"));
    const QString out = work.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // "" makes music itself. There is also a hidden folder and a folder two levels down.
    for (const char* folder : {"", "/Artist B", "/Artist A/Album 1", "/Artist A/Album 2",
                               "/.hidden", "/Artist A/Album 1/deep"}) {
        QVERIFY(QDir().mkpath(music + QLatin1String(folder)));
    }
    // The names probe the walk's choices: "Track 10" against "track 9", a "~" prefix, an
    // upper-case extension, a .txt file, sub-folders and a hidden folder. Whatever the window
    // decides for each, the command line must decide the same.
    for (const char* name :
         {"Track 10.wav", "track 9.wav", "~temp.wav", "notes.txt", "loud.WAV", "Artist B/b1.wav",
          "Artist A/Album 1/01 Intro.wav", "Artist A/Album 1/02.wav", "Artist A/Album 2/x.wav",
          "Artist A/Album 1/deep/d.wav", ".hidden/h.wav"}) {
        const QString path = music + QLatin1Char('/') + QLatin1String(name);
        // FolderOfPath returns a folder ending in a separator, as edges shows by appending "x.wav"
        // to it. chopped(1) removes that separator before passing the folder on.
        makeWav(FolderOfPath(path).chopped(1), FileNameOfPath(path));
    }
    // A link from one artist's folder into another's.
    QVERIFY(QFile::link(music + QStringLiteral("/Artist B"),
                        music + QStringLiteral("/Artist A/link to B")));
    // A link back up to music itself, which makes a cycle. The walks must still end, and this test
    // only finishes if they do.
    QVERIFY(QFile::link(music, music + QStringLiteral("/Artist B/back up")));

    QList<FileRow> windowRows;
    {
        // The window's answers are queued before the click: "wav" for the extension prompt and
        // music for the folder chooser. The block ends the fixture before the program runs.
        FormFixture f;
        f.dialogs().inputAnswers.enqueue(QStringLiteral("wav"));
        f.dialogs().folderAnswers.enqueue(music);
        QTest::mouseClick(ui(f).PushButton3, Qt::LeftButton);
        QVERIFY(f.waitForIntake());
        windowRows = f->fileList().rows();
    }
    // At least seven rows shows that the window's walk went into sub-folders, so the comparison
    // below means something.
    QVERIFY(windowRows.size() >= 7);
    QStringList windowPaths;
    QStringList expectedResults;
    // The same output settings the command line gets below: -o out with --keep-subfolders.
    OutputChoice choice;
    choice.folderOption = true;
    choice.folderText = out;
    choice.keepSubFolders = true;
    for (const FileRow& row : windowRows) {
        windowPaths << row.path;
        // Each row's expected result comes from the window's own OutputPathFor, with the row's
        // root, and doubled separators collapsed.
        expectedResults << CollapseDoubleSeparators(OutputPathFor(row.path, row.root, choice));
    }

    const QString log = work.filePath(QStringLiteral("log"));
    StandInConverter converter(LoggingConverter(log));
    CommandLineRun run(work.path());
    // "music/" carries a trailing slash. --jobs=1 makes the log's order the order in which rows
    // were taken.
    const Ran ran = run.run({QStringLiteral("--convert"), QStringLiteral("--jobs=1"),
                             QStringLiteral("--output-folder"), QStringLiteral("out"),
                             QStringLiteral("--keep-subfolders"), QStringLiteral("music/")});
    QVERIFY2(ran.status == 0, qPrintable(ran.err));
    // The converter's log must equal the window's rows: the same files in the same order.
    QCOMPARE(logLines(log), windowPaths);
    QCOMPARE(ran.out, expectedResults);
    // The deep file must keep its full sub-folder path below "out".
    QVERIFY(expectedResults.contains(out + QStringLiteral("/Artist A/Album 1/deep/d.aif")));
}

void CommandLineTest::interrupted_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("Ctrl+C") << int(SIGINT);
    QTest::newRow("TERM") << int(SIGTERM);
    // Its terminal closed; nohup, which ignores it, keeps the batch going.
    QTest::newRow("HUP") << int(SIGHUP);
}

// Ctrl+C, TERM or HUP stop the batch as "Stop Converting" does: no further file starts, the running
// converters end, their unfinished results go, the results made stay, and the summary counts
// them. The status says the batch was interrupted.
void CommandLineTest::interrupted() {
    // Each row sends one signal while two slow conversions are running.
    QFETCH(int, signalNumber);
    QTemporaryDir work;
    const QString pids = work.filePath(QStringLiteral("pids"));
    StandInConverter converter(QStringLiteral("#!/bin/sh\n"
                                              "case $(basename \"$2\") in\n"
                                              "  quick*) exec '%2' \"$2\" \"$5\";;\n"
                                              "esac\n"
                                              "echo $$ >> '%1'\n"
                                              "echo partial > \"$5\"\n"
                                              "while :; do sleep 0.05; done\n")
                                   .arg(pids, realSox())
                                   .toUtf8());
    QStringList sources;
    // quick1 comes first and finishes. With -j 2, slow2 and slow3 fill both slots, and slow4 waits
    // for a slot.
    for (const char* name : {"quick1.wav", "slow2.wav", "slow3.wav", "slow4.wav"}) {
        sources << makeWav(work.path(), QLatin1String(name));
    }
    CommandLineRun run(work.path());
    // start(), not run(), so the signal can be sent while the batch is busy.
    run.start(QStringList{QStringLiteral("--convert"), QStringLiteral("-j"), QStringLiteral("2")} +
              sources);
    // The quick file is done, and the two slow ones that followed it are at work.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pids) && logLines(pids).size() == 2 &&
                                 partFiles(work.path()).size() == 2 &&
                                 PathExists(aifOf(sources[0])),
                             20000);
    // The signal goes only to the program's own PID, not to its process group, so ending the
    // converters is left to the program.
    QCOMPARE(::kill(static_cast<pid_t>(run.process().processId()), signalNumber), 0);
    const Ran ran = run.finish();
    // All three signals give the same status, 130.
    QVERIFY2(ran.status == 130, qPrintable(ran.err));
    QCOMPARE(logLines(pids).size(), 2);  // slow4 never started
    // Signal 0 only checks whether a process exists. A failure means each recorded converter has
    // ended.
    for (const QString& pid : logLines(pids)) {
        QVERIFY2(::kill(pid.toInt(), 0) != 0, qPrintable(pid));
    }
    // The unfinished results of the ended converters have been removed.
    QCOMPARE(partFiles(work.path()), QStringList{});
    QCOMPARE(ran.out, QStringList{aifOf(sources[0])});
    verifySameSound(aifOf(sources[0]), sources[0]);
    // None of the interrupted or never-started files has a result.
    for (const QString& source : sources.mid(1)) {
        QVERIFY(!PathExists(aifOf(source)));
    }
    // The last two lines are quick1's progress line and the totals, now headed "Stopped:" and
    // still counting all four files.
    QVERIFY2(
        ran.err.endsWith(QStringLiteral("[1/4] Converted: %1\nStopped: 1 of 4 files converted.\n")
                             .arg(sources[0])),
        qPrintable(ran.err));
}

// Ctrl+C while the folders are still being walked: nothing is converted, and the status says
// the batch was interrupted.
void CommandLineTest::interruptedWhileWalking() {
    // Runs the batch object inside the test process rather than as a separate program, so it can
    // be interrupted before the walk can report back.
    QTemporaryDir work;
    const QString source = makeWav(work.path(), QStringLiteral("take.wav"));
    const ScopedScriptedDialogs dialogs;  // a box would otherwise wait for a click
    CommandLine::Options options;
    options.paths = {work.path()};
    options.extension = QStringLiteral("wav");
    // A batch over the work folder, taking .wav files.
    ConsoleBatch batch(options);
    // The spy records each emission of ended and its arguments.
    QSignalSpy ended(&batch, &ConsoleBatch::ended);
    // start() and interrupt() run back to back, with no event loop in between, so the interrupt
    // lands during the walk.
    batch.start();
    // The walk's end reaches the batch only through the event loop, which has not run yet.
    batch.interrupt();
    // QTRY_COMPARE spins the event loop until ended has fired once. It must fire even though the
    // walk was cut short.
    QTRY_COMPARE(ended.size(), 1);
    // The first argument of ended is the status, here kInterrupted.
    QCOMPARE(ended.first().first().toInt(), ConsoleBatch::kInterrupted);
    QVERIFY(!PathExists(aifOf(source)));
    // No message box was raised for the interruption.
    QCOMPARE(dialogs->boxes.size(), 0);
}

// Over ssh or from cron there is no display and nothing to ask; the settings are read for
// "Parallel Conversions" alone and never written.
void CommandLineTest::noDisplayNeededAndNoSettingWritten() {
    QTemporaryDir work;
    const QString source = makeWav(work.path(), QStringLiteral("take.wav"));
    CommandLineRun run(work.path());
    // The settings file inside the run's own config folder, where the program reads its setting.
    const QString store = run.configFolder() + QStringLiteral("/Quorvane.ini");
    // %20 is how QSettings writes a space in an INI group or key name.
    const QByteArray stored = "[Tonvale%20Software]\nParallel%20Conversions=1\n";
    writeFile(store, stored);

    // The relative name is resolved against the working folder.
    const Ran ran = run.run({QStringLiteral("--convert"), QStringLiteral("take.wav")});
    QVERIFY2(ran.status == 0, qPrintable(ran.err));
    QCOMPARE(ran.out, QStringList{aifOf(source)});
    verifySameSound(aifOf(source), source);
    // The settings file is left byte for byte as it was written.
    QCOMPARE(FileBytes(store), stored);
    // No other entry, hidden ones included, appears in the config folder, such as a lock file or a
    // second settings file.
    QCOMPARE(
        QDir(run.configFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{QStringLiteral("Quorvane.ini")});
}

// A result that replaces a file reaches the disk before it takes the file's name, and the
// folder's new entry right after, so that a power cut leaves one of the two whole. A result that
// replaces nothing can be made again: it is not flushed, which would cost a large batch dearly.
// Seen from outside, in the system calls of the real program.
void CommandLineTest::aResultIsFlushedBeforeItReplacesAFile() {
    // The test is skipped rather than failed when strace is missing.
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        QSKIP("strace is not installed: the flush before a result replaces a file is not seen");
    }
    QTemporaryDir work;
    const QDir dir(work.path());
    QVERIFY(dir.mkpath(QStringLiteral("new")) && dir.mkpath(QStringLiteral("again")));
    const QString fresh = makeWav(work.filePath(QStringLiteral("new")), QStringLiteral("a.wav"));
    const QString again = makeWav(work.filePath(QStringLiteral("again")), QStringLiteral("b.wav"));
    // An earlier result for b, so b's conversion replaces a file while a's makes a new one.
    QVERIFY(!writeFile(aifOf(again), "an earlier result").isEmpty());
    const QString trace = work.filePath(QStringLiteral("trace"));
    CommandLineRun run(work.path());
    // LeakSanitizer, where it is built in, cannot stop the threads of a traced process.
    QProcessEnvironment environment = run.process().processEnvironment();
    environment.insert(
        QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    run.process().setProcessEnvironment(environment);
    // strace -f follows threads and child processes. -y prints each file descriptor with its path
    // in <...>. -o writes the trace to a file, and -e keeps only the flush and rename calls.
    const Ran ran = run.run(
        {QStringLiteral("--convert"), QStringLiteral("-j"), QStringLiteral("1"), fresh, again},
        {strace, QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-o"), trace,
         QStringLiteral("-e"), QStringLiteral("trace=fsync,fdatasync,rename,renameat,renameat2")});
    QVERIFY2(ran.status == 0, qPrintable(ran.err));
    QCOMPARE(ran.out, (QStringList{aifOf(fresh), aifOf(again)}));
    verifySameSound(aifOf(fresh), fresh);
    verifySameSound(aifOf(again), again);

    // "1234 fsync(7</x/again/.b.part-Ab3dE9.aif>) = 0", "1234 rename("/x/...", "/x/again/b.aif")
    // = 0"; a call another thread interrupts ends in "<unfinished ...>".
    const QStringList calls = logLines(trace);
    // Finds the first trace line where rename, renameat or renameat2 has result as its target. It
    // returns that line's index and the source path, capture group 2 (the quoted path just before
    // the target), or {-1, empty} if there is none.
    const auto renameOnto = [&calls](const QString& result) -> std::pair<qsizetype, QString> {
        const QRegularExpression renamed(
            QStringLiteral("\\brename(at2?)?\\(.*\"([^\"]*)\", .*\"%1\"")
                .arg(QRegularExpression::escape(result)));
        for (qsizetype line = 0; line < calls.size(); ++line) {
            const QRegularExpressionMatch match = renamed.match(calls[line]);
            if (match.hasMatch()) {
                return {line, match.captured(2)};
            }
        }
        return {-1, QString()};
    };
    // True if any line in [from, to) is an fsync or fdatasync on a descriptor whose -y path is
    // exactly path. For example, "1234 fsync(7</x/again/.b.part-Ab3dE9.aif>) = 0" matches for
    // /x/again/.b.part-Ab3dE9.aif.
    const auto flushes = [&calls](const QString& path, qsizetype from, qsizetype to) {
        const QRegularExpression flush(QStringLiteral("\\b(fsync|fdatasync)\\(\\d+<%1>")
                                           .arg(QRegularExpression::escape(path)));
        for (qsizetype line = from; line < to; ++line) {
            if (flush.match(calls[line]).hasMatch()) {
                return true;
            }
        }
        return false;
    };
    // The hidden file that took again/b.aif's name. It must be a ".b.part-" file in the same
    // folder, so the rename replaces b.aif within one folder.
    const auto [replacedAt, hidden] = renameOnto(aifOf(again));
    QVERIFY2(replacedAt >= 0, qPrintable(calls.join(QLatin1Char('\n'))));
    QVERIFY2(hidden.startsWith(work.filePath(QStringLiteral("again/.b.part-"))),
             qPrintable(hidden));
    // The hidden file's data is flushed before the rename takes place.
    QVERIFY2(flushes(hidden, 0, replacedAt), qPrintable(calls.join(QLatin1Char('\n'))));
    // After the rename, the folder itself is flushed: a descriptor opened on it shows the folder's
    // path.
    QVERIFY2(flushes(work.filePath(QStringLiteral("again")), replacedAt, calls.size()),
             qPrintable(calls.join(QLatin1Char('\n'))));

    const auto [madeAt, freshHidden] = renameOnto(aifOf(fresh));
    QVERIFY2(madeAt >= 0, qPrintable(calls.join(QLatin1Char('\n'))));
    // One that replaces nothing is flushed all the same: it counts as converted.
    QVERIFY2(flushes(freshHidden, 0, madeAt), qPrintable(calls.join(QLatin1Char('\n'))));
    // The new result's folder is likewise flushed after its rename.
    QVERIFY2(flushes(work.filePath(QStringLiteral("new")), madeAt, calls.size()),
             qPrintable(calls.join(QLatin1Char('\n'))));
}

void CommandLineTest::filesFrom_data() {
    QTest::addColumn<QStringList>("arguments");
    // The list: written to "list" when given, and to standard input in any case.
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("status");
    // The results, relative to the working folder, in the rows' order.
    QTest::addColumn<QStringList>("results");
    // Lines standard error must hold, the totals last; %1 stands for the working folder.
    QTest::addColumn<QStringList>("errLines");

    // toOut is shared by every row. based adds --base lib, so listed files keep the folders they
    // have below lib.
    const QStringList toOut = {"--convert", "-j", "1", "-o", "out", "--keep-subfolders"};
    const QStringList based = toOut + QStringList{"--base", "lib"};
    // Paths relative to the working folder, one per line, each ended by a line feed.
    const QByteArray lines = "lib/a/1.wav\nlib/b/2.wav\n";
    const QStringList both = {"out/a/1.aif", "out/b/2.aif"};
    // A list file. Only one progress line and the totals are checked.
    QTest::newRow("a list file, kept below --base")
        << based + QStringList{"--files-from", "list"} << lines << 0 << both
        << QStringList{"[1/2] Converted: a/1.wav", "2 of 2 files converted."};
    // "-" reads the list from standard input, which filesFrom always feeds with the row's list.
    QTest::newRow("standard input") << based + QStringList{"--files-from", "-"} << lines << 0
                                    << both << QStringList{"2 of 2 files converted."};
    // Only NUL ends an entry: a line's end is part of a name, and such a name is left out with
    // the message any other way of naming it gets.
    QTest::newRow("--null") << based + QStringList{"--null", "--files-from", "-"}
                            << QByteArray("lib/a/1.wav\0lib/b/new\nline.wav\0", 32) << 1
                            << QStringList{"out/a/1.aif"}
                            << QStringList{
                                   "tonvale: left out, as its name cannot be used: "
                                   "%1/lib/b/new\uFFFDline.wav",
                                   "1 of 1 file converted."};
    // -0 is --null's short form. The explicit size keeps the final NUL, which a plain C-string
    // conversion would stop before. The path named as an argument is printed before the listed
    // one.
    QTest::newRow("-0, and a path named beside the list")
        << based + QStringList{"-0", "--files-from", "list", "lib/b/2.wav"}
        << QByteArray("lib/a/1.wav\0", 12) << 0 << QStringList{"out/b/2.aif", "out/a/1.aif"}
        << QStringList{"2 of 2 files converted."};
    // A listed folder brings in both lib/a files. out/a/kept.aif is newer than its source, so
    // --existing newer keeps it, and only 1.wav is converted.
    QTest::newRow("a folder listed keeps its folders below --base")
        << based + QStringList{"--existing", "newer", "--files-from", "-"} << QByteArray("lib/a\n")
        << 0 << QStringList{"out/a/1.aif"}
        << QStringList{"[2/2] Converted: a/1.wav", "1 of 2 files converted, 1 kept."};
    // Without --base, out/1.aif loses its folder even with --keep-subfolders.
    QTest::newRow("without --base, a file listed goes straight into the folder")
        << toOut + QStringList{"--files-from", "-"} << QByteArray("lib/a/1.wav\n") << 0
        << QStringList{"out/1.aif"} << QStringList{"1 of 1 file converted."};
    // No list file exists for this row, so the refusal quotes the system's error text.
    QTest::newRow("a missing list")
        << based + QStringList{"--files-from", "missing"} << QByteArray() << 2 << QStringList{}
        << QStringList{
               "tonvale: the list missing could not be read: No such file or directory (See "
               "\"tonvale --help\".)"};
    // The list file exists but is empty, and standard input is empty too, so nothing at all was
    // named.
    QTest::newRow("an empty list")
        << based + QStringList{"--files-from", "list"} << QByteArray() << 2 << QStringList{}
        << QStringList{
               "tonvale: no files or folders to convert were given. (See \"tonvale --help\".)"};
    // other/x.wav lies outside lib, so it is left out with a message. That alone gives status 1,
    // even though every conversion succeeded.
    QTest::newRow("a path outside --base")
        << based + QStringList{"--files-from", "list"} << QByteArray("lib/a/1.wav\nother/x.wav\n")
        << 1 << QStringList{"out/a/1.aif"}
        << QStringList{"tonvale: left out, as it is not below --base %1/lib: %1/other/x.wav",
                       "1 of 1 file converted."};
    // --existing keep leaves the existing out/a/kept.aif alone and counts it as kept.
    QTest::newRow("already there, kept")
        << based + QStringList{"--existing", "keep", "--files-from", "list"}
        << QByteArray("lib/a/1.wav\nlib/a/kept.wav\n") << 0 << QStringList{"out/a/1.aif"}
        << QStringList{"[1/2] Kept (already there): a/kept.wav", "1 of 2 files converted, 1 kept."};
}

// Paths come from a list as from the arguments; --base gives files named or listed the
// sub-folders they have below it, and a path outside it is left out and said.
void CommandLineTest::filesFrom() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, list);
    QFETCH(int, status);
    QFETCH(QStringList, results);
    QFETCH(QStringList, errLines);
    QTemporaryDir work;
    const QDir dir(work.path());
    for (const char* folder : {"lib/a", "lib/b", "other", "out/a"}) {
        QVERIFY(dir.mkpath(QLatin1String(folder)));
    }
    makeWav(work.filePath(QStringLiteral("lib/a")), QStringLiteral("1.wav"), 0.05);
    makeWav(work.filePath(QStringLiteral("lib/a")), QStringLiteral("kept.wav"), 0.05);
    makeWav(work.filePath(QStringLiteral("lib/b")), QStringLiteral("2.wav"), 0.05);
    // A source whose name holds a line feed, for the --null row.
    makeWav(work.filePath(QStringLiteral("lib/b")), QStringLiteral("new\nline.wav"), 0.05);
    makeWav(work.filePath(QStringLiteral("other")), QStringLiteral("x.wav"), 0.05);
    // Written after the sources, so this earlier result is newer than lib/a/kept.wav. Every row
    // must leave it untouched.
    const QByteArray earlier = "a result made before, newer than its source";
    writeFile(work.filePath(QStringLiteral("out/a/kept.aif")), earlier);
    // The list file is written when the list has bytes, or for the "an empty list" row, which
    // needs an empty file to exist. "a missing list" writes none.
    if (!list.isEmpty() || QTest::currentDataTag() == QByteArray("an empty list")) {
        writeFile(work.filePath(QStringLiteral("list")), list);
    }

    CommandLineRun run(work.path());
    // The program is started directly, not through start(), because start() would close standard
    // input before the list could be written.
    run.process().start(QStringLiteral(TONVALE_PROGRAM), arguments);
    // Every row gets the list on standard input, followed by end of input. Rows that read a list
    // file or read no list simply ignore it.
    run.process().write(list);
    run.process().closeWriteChannel();
    const Ran ran = run.finish();
    QVERIFY2(ran.status == status, qPrintable(ran.err));
    // With -0 each path ends with a NUL instead.
    QStringList printed;
    // With -0, a single "line" can hold several NUL-ended paths. Splitting on NUL gives one entry
    // per path, and lines without a NUL stay as they are.
    for (const QString& line : ran.out) {
        printed << line.split(QChar(0), Qt::SkipEmptyParts);
    }
    QCOMPARE(printed.join(QLatin1Char('\n')),
             PathsUnder(work.path(), results).join(QLatin1Char('\n')));
    // The results made under out, minus the earlier kept.aif, which no row makes. mid(4) strips
    // "out/" from each expected result, and sorting matches the order of the listing.
    QStringList made = AifFilesBelow(work.filePath(QStringLiteral("out")));
    made.removeOne(QStringLiteral("a/kept.aif"));
    QStringList expected;
    for (const QString& result : results) {
        expected << result.mid(4);
    }
    expected.sort();
    QCOMPARE(made, expected);
    // Whether kept or untouched, the earlier result still holds its original bytes.
    QCOMPARE(FileBytes(work.filePath(QStringLiteral("out/a/kept.aif"))), earlier);
    const QStringList errLinesGot = ran.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : errLines) {
        line.replace(QStringLiteral("%1"), work.path());
        QVERIFY2(errLinesGot.contains(line), qPrintable(line + QStringLiteral(" in:\n") + ran.err));
    }
    QCOMPARE(errLinesGot.last(), errLines.last());
}

// find's list spread by GNU parallel over batches of the program makes the tree one batch makes
// over the whole library, sub-folders shared between batches included; a second spread run
// converts nothing, and one after a new album converts only that.
void CommandLineTest::batchesSpreadByParallelMakeOneTree() {
    // The test is skipped when GNU parallel is missing.
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    if (parallel.isEmpty()) {
        QSKIP("GNU parallel is not installed (Debian package \"parallel\")");
    }
    QTemporaryDir work;
    const QDir dir(work.path());
    QStringList sources;
    // Several files share album and artist folders, so different batches must fill the same
    // sub-folders.
    for (const char* path :
         {"lib/Artist A/Album 1/01 Intro.wav", "lib/Artist A/Album 1/02 Song.wav",
          "lib/Artist A/Album 1/03 Outro.wav", "lib/Artist A/Album 2/01 Intro.wav",
          "lib/Artist B/Single/01 Take.wav", "lib/Loose.wav"}) {
        const QString relative = QString::fromUtf8(path);
        QVERIFY(dir.mkpath(FolderOfPath(relative)));
        sources << makeWav(work.filePath(FolderOfPath(relative)), FileNameOfPath(relative), 0.05);
    }
    QVERIFY(dir.mkpath(QStringLiteral("one")) && dir.mkpath(QStringLiteral("spread")));
    CommandLineRun whole(work.path());
    // One batch over the whole library builds the reference tree in "one".
    const Ran one = whole.run({QStringLiteral("--convert"), QStringLiteral("--keep-subfolders"),
                               QStringLiteral("-o"), QStringLiteral("one"), QStringLiteral("lib")});
    QVERIFY2(one.status == 0, qPrintable(one.err));

    // The program comes in as the shell's "$1".
    const QString spread = QStringLiteral(
        "find lib -name '*.wav' -print0 | parallel -0 -X -j 2 \"$1\" --convert "
        "--existing newer --keep-subfolders --base lib -o spread");
    // Each spread run gets a fresh run object, with its own config folder used as HOME.
    const auto runSpread = [&](Ran& ran) {
        CommandLineRun batches(work.path());
        // parallel keeps a folder of its own in the home folder.
        QProcessEnvironment environment = batches.process().processEnvironment();
        environment.insert(QStringLiteral("HOME"), batches.configFolder());
        batches.process().setProcessEnvironment(environment);
        // No program arguments. The shell runs the pipeline with the program as "$1".
        ran = batches.run(
            {}, {QStringLiteral("/bin/sh"), QStringLiteral("-c"), spread, QStringLiteral("sh")});
    };
    Ran first;
    runSpread(first);
    QVERIFY2(first.status == 0, qPrintable(first.err));
    const QStringList tree = AifFilesBelow(work.filePath(QStringLiteral("one")));
    // The reference tree holds one result per source.
    QCOMPARE(tree.size(), sources.size());
    // The spread tree has the same names, and each result the same samples, as the tree one batch
    // made.
    QCOMPARE(AifFilesBelow(work.filePath(QStringLiteral("spread"))), tree);
    for (const QString& result : tree) {
        QCOMPARE(samples(work.filePath(QStringLiteral("spread/") + result)),
                 samples(work.filePath(QStringLiteral("one/") + result)));
    }
    // Across all batches, standard output lists each result once.
    QCOMPARE(first.out.size(), sources.size());

    // A new album after the first spread. The second run must print only its result, because every
    // other result is newer than its source.
    QVERIFY(dir.mkpath(QStringLiteral("lib/Artist B/Album 3")));
    makeWav(work.filePath(QStringLiteral("lib/Artist B/Album 3")), QStringLiteral("01 New.wav"),
            0.05);
    Ran second;
    runSpread(second);
    QVERIFY2(second.status == 0, qPrintable(second.err));
    QCOMPARE(second.out,
             QStringList{work.filePath(QStringLiteral("spread/Artist B/Album 3/01 New.aif"))});
}

void CommandLineTest::edges_data() {
    // A bash command line in the working folder: "$T" is the program. Its status is the
    // program's own.
    QTest::addColumn<QString>("command");
    // The other converters wait until the reader of standard output has gone.
    QTest::addColumn<bool>("afterTheReader");
    QTest::addColumn<int>("status");
    // Standard output: the paths below the working folder, each ended by a line feed or a NUL.
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<bool>("nullSeparated");
    // The results below the working folder afterwards; unchecked when empty.
    QTest::addColumn<QStringList>("made");
    // Lines standard error must hold, %1 for the working folder; the last one is its last.
    QTest::addColumn<QStringList>("errLines");

    // The three results of the music folder, used when every file converts.
    const QStringList all = {"out/a.aif", "out/b.aif", "out/c.aif"};
    const QString reader = QStringLiteral(" | { head -1; exec 0<&-; touch gone; }");
    // PIPESTATUS[0] is the program's own status; 141 is 128 plus SIGPIPE's 13. a.wav converts at
    // once and its line reaches head. b waits for "gone", is converted, and then its line cannot
    // be written, so c is never made.
    QTest::newRow("| head -1: stopped, status 141")
        << QStringLiteral("\"$T\" --convert -j 1 -o out music") + reader +
               QStringLiteral("; exit ${PIPESTATUS[0]}")
        << true << 141 << QStringList{"out/a.aif"} << false << QStringList{"out/a.aif", "out/b.aif"}
        << QStringList{
               "tonvale: standard output could not be written (Broken pipe): the batch "
               "stops.",
               "Stopped: 2 of 3 files converted."};
    // An ignored SIGPIPE stays ignored across exec, so the program's write fails with EPIPE
    // instead of a signal. The program must still report and exit with 141.
    QTest::newRow("SIGPIPE ignored, | head -1: the same")
        << QStringLiteral("trap '' PIPE; \"$T\" --convert -j 1 -o out music") + reader +
               QStringLiteral("; exit ${PIPESTATUS[0]}")
        << true << 141 << QStringList{"out/a.aif"} << false << QStringList{"out/a.aif", "out/b.aif"}
        << QStringList{
               "tonvale: standard output could not be written (Broken pipe): the batch "
               "stops.",
               "Stopped: 2 of 3 files converted."};
    // Every write to /dev/full fails with "No space left on device". The very first result line
    // fails, so only a.aif exists. 74 is the value sysexits.h names EX_IOERR.
    QTest::newRow(">/dev/full: stopped, status 74")
        << QStringLiteral("\"$T\" --convert -j 1 -o out music >/dev/full") << true << 74
        << QStringList{} << false << QStringList{"out/a.aif"}
        << QStringList{
               "tonvale: standard output could not be written (No space left on "
               "device): the batch stops.",
               "Stopped: 1 of 3 files converted."};
    // Standard output and input are closed, so files the program opens may get descriptors 0 and
    // 1. The scan in edges checks that no result line landed in such a file, and the status stays
    // 0.
    QTest::newRow(">&-: nothing written into a file, the usual status")
        << QStringLiteral("\"$T\" --convert -j 1 -o out music >&- <&-") << false << 0
        << QStringList{} << false << all << QStringList{"3 of 3 files converted."};
    // A walk leaves out every name holding a control character, shown with U+FFFD in its place. It
    // does not enter a folder with such a name, so sub\ndir/in.wav is not converted.
    QTest::newRow("a control character in a walk")
        << QStringLiteral("\"$T\" --convert -o out ctl") << false << 1 << QStringList{"out/ok.aif"}
        << false << QStringList{"out/ok.aif"}
        << QStringList{
               "tonvale: left out, as its name cannot "
               "be used: %1/ctl/sub\uFFFDdir",
               "tonvale: left out, as its name cannot "
               "be used: %1/ctl/a\uFFFDb.wav",
               "tonvale: left out, as its name cannot "
               "be used: %1/ctl/esc\uFFFD.wav",
               "1 of 1 file converted."};
    // The same names given directly are left out with the same message. With -0, standard output's
    // paths are NUL-ended.
    QTest::newRow("control characters given, -0")
        << QStringLiteral(
               "\"$T\" --convert -0 -j 1 -o out $'ctl/a\\nb.wav' $'ctl/esc\\e.wav' "
               "$'ctl/sub\\ndir' ctl/ok.wav music/a.wav")
        << false << 1 << QStringList{"out/ok.aif", "out/a.aif"} << true
        << QStringList{"out/a.aif", "out/ok.aif"}
        << QStringList{"tonvale: left out, as its name cannot be used: %1/ctl/a\uFFFDb.wav",
                       "tonvale: left out, as its name cannot be used: %1/ctl/esc\uFFFD.wav",
                       "tonvale: left out, as its name cannot be used: %1/ctl/sub\uFFFDdir",
                       "2 of 2 files converted."};
    // lnk points to real/deep, and ".." after a link resolves from the link's target. So
    // lnk/../x.wav is real/x.wav, not the x.wav in the working folder.
    QTest::newRow("lnk/../x.wav: the file beside the link's target")
        << QStringLiteral("\"$T\" --convert lnk/../x.wav") << false << 0
        << QStringList{"real/x.aif"} << false << QStringList{"real/x.aif"}
        << QStringList{"1 of 1 file converted."};
    // The output folder lnk/.. is likewise real, not the working folder.
    QTest::newRow("-o lnk/..: the folder above the link's target")
        << QStringLiteral("\"$T\" --convert -o lnk/.. music/a.wav") << false << 0
        << QStringList{"real/a.aif"} << false << QStringList{"real/a.aif"}
        << QStringList{"1 of 1 file converted."};
    // Three runs, each taking every file in music, with results going to music/out. Each run must
    // convert only the three sources, never the results of earlier runs. "|| exit" ends the loop
    // at the first failing run with that run's status.
    QTest::newRow("the output folder inside the walked one, run three times")
        << QStringLiteral(
               "mkdir music/out; for run in 1 2 3; do \"$T\" --convert -q -j 1 -e '*' -o music/out "
               "music || exit; done")
        << false << 0
        << QStringList{"music/out/a.aif", "music/out/b.aif", "music/out/c.aif"} +
               QStringList{"music/out/a.aif", "music/out/b.aif", "music/out/c.aif"} +
               QStringList{"music/out/a.aif", "music/out/b.aif", "music/out/c.aif"}
        << false << QStringList{"music/out/a.aif", "music/out/b.aif", "music/out/c.aif"}
        << QStringList{};
    QTest::newRow("a file named twice, and with its folder")
        << QStringLiteral("\"$T\" --convert -j 1 -o out music/b.wav music ./music/b.wav") << false
        << 0 << QStringList{"out/b.aif", "out/a.aif", "out/c.aif"} << false
        << all
        // Where those lines fall depends on when the first row's result is in its place.
        << QStringList{"[*/5] Listed twice; converted once: b.wav",
                       "[*/5] Listed twice; converted once: %1/music/b.wav",
                       "%1/music/b.wav: listed twice; converted once", "5 of 5 files converted."};
    // The first command makes out/a.aif. The second names a.wav twice with keep, so both listings
    // are kept and nothing is printed.
    QTest::newRow("a file named twice whose result is kept: both kept")
        << QStringLiteral(
               "\"$T\" --convert -q -o out music/a.wav >/dev/null && \"$T\" --convert --existing "
               "keep -j 1 -o out music/a.wav music/a.wav")
        << false << 0 << QStringList{} << false << QStringList{"out/a.aif"}
        << QStringList{"[1/2] Kept (already there): %1/music/a.wav",
                       "0 of 2 files converted, 2 kept."};
    // The second listing of a failed file fails as well, and its detail line names the first
    // listing.
    QTest::newRow("a file that fails, named twice: both fail")
        << QStringLiteral("\"$T\" --convert -j 1 broken.wav x.wav broken.wav") << false << 1
        << QStringList{"x.aif"} << false << QStringList{"x.aif"}
        << QStringList{"[2/3] Not converted: %1/broken.wav",
                       "%1/broken.wav: listed twice; not converted, as its first listing was "
                       "not: %1/broken.wav",
                       "1 of 3 files converted."};
    // -o naming a file is refused before the start.
    QTest::newRow("-o FILE") << QStringLiteral("\"$T\" --convert -o x.wav music") << false << 2
                             << QStringList{} << false << QStringList{}
                             << QStringList{"tonvale: the output folder %1/x.wav is not a folder."};
    // Both spellings take the three .wav files in music.
    for (const char* extension : {".wav", "*.wav"}) {
        QTest::addRow("-e %s", extension)
            << QStringLiteral("\"$T\" --convert -j 1 -e '%1' -o out music").arg(extension) << false
            << 0 << all << false << all << QStringList{"3 of 3 files converted."};
    }
    // A name whose bytes cannot be read as text is skipped with U+FFFD in the message, and the
    // batch carries on with x.wav.
    QTest::newRow("a name that is no text")
        << QStringLiteral("\"$T\" --convert $'\\xff.wav' x.wav") << false << 1
        << QStringList{"x.aif"} << false << QStringList{"x.aif"}
        << QStringList{"tonvale: skipped \uFFFD.wav: its name cannot be read as text",
                       "1 of 1 file converted."};
}

// Pipes, closed streams, hostile names and paths, the results' folder inside the one walked, a
// file named twice: what a script sees of each.
void CommandLineTest::edges() {
    QFETCH(QString, command);
    QFETCH(bool, afterTheReader);
    QFETCH(int, status);
    QFETCH(QStringList, results);
    QFETCH(bool, nullSeparated);
    QFETCH(QStringList, made);
    QFETCH(QStringList, errLines);
    QTemporaryDir work;
    const QDir dir(work.path());
    // Includes a folder whose name holds a line feed.
    for (const char* folder : {"out", "music", "real/deep", "ctl/sub\ndir"}) {
        QVERIFY(dir.mkpath(QLatin1String(folder)));
    }
    QStringList sources;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        sources << makeWav(work.filePath(QStringLiteral("music")), QLatin1String(name));
    }
    // The x.wav here and the one in real are made differently. Each x.aif is compared below with
    // the x.wav in its own folder, so a result made from the wrong one would fail.
    makeWav(work.path(), QStringLiteral("x.wav"), 0.1);
    QVERIFY(
        !writeFile(work.filePath(QStringLiteral("broken.wav")), "RIFF, but no sound").isEmpty());
    makeWav(work.filePath(QStringLiteral("real")), QStringLiteral("x.wav"), 0.3);
    // Names with a line feed, an escape character, a plain name, and a file inside the folder with
    // a line feed.
    for (const char* name : {"a\nb.wav", "esc\x1b.wav", "ok.wav", "sub\ndir/in.wav"}) {
        const QString path = work.filePath(QStringLiteral("ctl/") + QLatin1String(name));
        makeWav(FolderOfPath(path).chopped(1), FileNameOfPath(path));
    }
    // The link's target is relative, so it resolves from the working folder, where the link lives.
    QVERIFY(QFile::link(QStringLiteral("real/deep"), work.filePath(QStringLiteral("lnk"))));
    std::optional<StandInConverter> converter;
    if (afterTheReader) {
        // a.wav converts at once. Every other file waits until "gone" exists, which the reader
        // group creates only after it has closed the pipe.
        converter.emplace(QStringLiteral("#!/bin/sh\n"
                                         "case $(basename \"$2\") in\n"
                                         "  a.wav) ;;\n"
                                         "  *) while [ ! -e '%1' ]; do sleep 0.05; done;;\n"
                                         "esac\n"
                                         "exec '%2' \"$2\" \"$5\"\n")
                              .arg(work.filePath(QStringLiteral("gone")), realSox())
                              .toUtf8());
    }
    CommandLineRun run(work.path());
    QProcessEnvironment environment = run.process().processEnvironment();
    // T makes the program available to the command as "$T". XDG_STATE_HOME is placed under the
    // work folder, so any state the program writes falls under the checks on hidden files and
    // stray ".aif" text below.
    environment.insert(QStringLiteral("T"), QStringLiteral(TONVALE_PROGRAM));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), work.filePath(QStringLiteral("state")));
    run.process().setProcessEnvironment(environment);
    // bash rather than sh, because the rows use PIPESTATUS and $'...' quoting.
    run.process().start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    run.process().closeWriteChannel();
    if (!run.process().waitForFinished(120000)) {
        writeFile(work.filePath(QStringLiteral("gone")), "");  // lets waiting converters end
        run.process().kill();
        run.process().waitForFinished();
        QFAIL("the batch did not end");
    }
    const int ranStatus =
        run.process().exitStatus() == QProcess::NormalExit ? run.process().exitCode() : -1;
    const QByteArray out = run.process().readAllStandardOutput();
    const QString err = QString::fromLocal8Bit(run.process().readAllStandardError());
    QVERIFY2(ranStatus == status, qPrintable(QString::number(ranStatus) + QLatin1Char('\n') + err));

    QByteArray expectedOut;
    // Expected bytes: each path encoded the way the file system encodes names, and ended by a NUL
    // or a line feed as the row says.
    for (const QString& result : PathsUnder(work.path(), results)) {
        expectedOut += QFile::encodeName(result) + (nullSeparated ? '\0' : '\n');
    }
    QCOMPARE(out, expectedOut);
    // made is checked only when it is given, or when the row is refused (status 2), in which case
    // nothing at all may have been made.
    if (!made.isEmpty() || status == 2) {
        QCOMPARE(AifFilesBelow(work.path()), made);
    }
    // Every .aif under the work folder is checked against its source. x comes from the x.wav in
    // its own folder (real/x.aif from real/x.wav), ok from ctl/ok.wav, and anything else from
    // music/<name>.wav.
    for (const QString& result : AifFilesBelow(work.path())) {
        const QString name = StripExtension(FileNameOfPath(result));
        const QString source =
            name == QLatin1String("x")
                ? FolderOfPath(work.filePath(result)) + QStringLiteral("x.wav")
            : name == QLatin1String("ok")
                ? work.filePath(QStringLiteral("ctl/ok.wav"))
                : work.filePath(QStringLiteral("music/") + name + QStringLiteral(".wav"));
        verifySameSound(work.filePath(result), source);
    }
    // Nothing hidden is left, and no result line went into a file the program opened.
    QDirIterator files(work.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QVERIFY2(!FileNameOfPath(path).startsWith(QLatin1Char('.')), qPrintable(path));
        if (!path.endsWith(QLatin1String(".wav")) && !path.endsWith(QLatin1String(".aif"))) {
            QVERIFY2(!FileBytes(path).contains(".aif"), qPrintable(path));
        }
    }
    const QStringList errGot = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : errLines) {
        line.replace(QStringLiteral("%1"), work.path());
        // "[*/N] ..." stands for a row's line whatever its place among the rows done.
        const bool anyPlace = line.startsWith(QLatin1String("[*/"));
        const QString rest = line.mid(line.indexOf(QLatin1String("] ")));
        const bool found =
            anyPlace ? std::any_of(errGot.cbegin(), errGot.cend(),
                                   [&](const QString& got) {
                                       return got.startsWith(QLatin1Char('[')) &&
                                              got.mid(got.indexOf(QLatin1String("] "))) == rest;
                                   })
                     : errGot.contains(line);
        QVERIFY2(found, qPrintable(line + QStringLiteral(" in:\n") + err));
    }
    // The last expected line must be the last line actually written. A row that expects no lines,
    // such as the three quiet runs, requires standard error to be empty.
    if (!errLines.isEmpty()) {
        QCOMPARE(errGot.last(),
                 QString(errLines.last()).replace(QStringLiteral("%1"), work.path()));
    } else {
        QCOMPARE(err, QString());
    }
}

// QTEST_MAIN supplies main(), which runs each private slot in turn. The .moc file included after
// it provides the meta-object QtTest uses to find those slots, because the class is declared in
// this .cpp.
QTEST_MAIN(CommandLineTest)
#include "test_command_line.moc"
