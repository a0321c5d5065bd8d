// The journal of a run's hidden results: a start removes only what an ended run of this program
// made, whatever a journal says; what a run cannot remove is said and tried again; no journal
// is kept where no home is; and every result reaches the disk before it counts.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "conversion/ResultJournal.h"
#include "support/FileTree.h"
#include "support/SoundFiles.h"
#include "support/StuckConverters.h"
#include "support/TestEnvironment.h"

namespace {

// Sets an environment variable (or unsets it, for a null value) until it goes.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), previous_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~ScopedVariable() { wasSet_ ? qputenv(name_, previous_) : qunsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    QByteArray previous_;
    bool wasSet_;
};

bool existsAsIs(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// A journal line naming path with the device, inode and owner of what lies at identityOf.
QByteArray entryLine(const QByteArray& kind, const QByteArray& path, const QByteArray& identityOf) {
    struct stat status {};
    if (::lstat(identityOf.constData(), &status) != 0) {
        return {};
    }
    return kind + ' ' + QByteArray::number(static_cast<qulonglong>(status.st_dev)) + ' ' +
           QByteArray::number(static_cast<qulonglong>(status.st_ino)) + ' ' +
           QByteArray::number(status.st_uid) + ' ' + path + '\n';
}

}  // namespace

class ResultJournalTest : public QObject {
    Q_OBJECT
private slots:
    void startRemovesOnlyWhatAnEndedRunMade_data();
    void startRemovesOnlyWhatAnEndedRunMade();
    void unremovableResultIsReportedAndRetried();
    void killedRunIsClearedAtTheNextStart();
    void noHomeMakesNothingOutside();
    void resultsReachTheDiskBeforeTheyCount();
};

// Each row is one journal that a start finds; the tree holds a run's hidden result, a file a
// link points at, a link to the folder, a name with a line break, a run's empty folder and one
// that holds a file. "@" stands for the tree's real path; without it the entry is relative.
void ResultJournalTest::startRemovesOnlyWhatAnEndedRunMade_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("identityOf");
    QTest::addColumn<bool>("heldByARunningProgram");
    QTest::addColumn<QByteArrayList>("gone");
    QTest::addColumn<QByteArray>("place");  // the variable of the place the journal is in

    const QByteArray mine = "real/.mine.part-aaaaaa.aif";
    QTest::newRow("an ended run's own result")
        << QByteArray("F") << "@/" + mine << mine << false << QByteArrayList{mine}
        << QByteArray("XDG_STATE_HOME");
    QTest::newRow("an ended run's empty folder")
        << QByteArray("D") << QByteArray("@/real/empty") << QByteArray("real/empty") << false
        << QByteArrayList{"real/empty"} << QByteArray("XDG_STATE_HOME");
    QTest::newRow("an ended run's folder that holds a file")
        << QByteArray("D") << QByteArray("@/real/full") << QByteArray("real/full") << false
        << QByteArrayList{} << QByteArray("XDG_STATE_HOME");
    QTest::newRow("relative") << QByteArray("F") << mine << mine << false << QByteArrayList{}
                              << QByteArray("XDG_STATE_HOME");
    QTest::newRow("a link, known as the file it points at")
        << QByteArray("F") << QByteArray("@/real/.link.part-cccccc.aif")
        << QByteArray("real/victim.txt") << false << QByteArrayList{}
        << QByteArray("XDG_STATE_HOME");
    QTest::newRow("a link, known as itself")
        << QByteArray("F") << QByteArray("@/real/.link.part-cccccc.aif")
        << QByteArray("real/.link.part-cccccc.aif") << false << QByteArrayList{}
        << QByteArray("XDG_STATE_HOME");
    QTest::newRow("through a linked folder")
        << QByteArray("F") << QByteArray("@/lnk/.mine.part-aaaaaa.aif") << mine << false
        << QByteArrayList{} << QByteArray("XDG_STATE_HOME");
    QTest::newRow("through ..") << QByteArray("F")
                                << QByteArray("@/real/empty/../.mine.part-aaaaaa.aif") << mine
                                << false << QByteArrayList{} << QByteArray("XDG_STATE_HOME");
    QTest::newRow("a line break in the name")
        << QByteArray("F") << QByteArray("@/real/.a\nb.part-dddddd.aif")
        << QByteArray("real/.a\nb.part-dddddd.aif") << false << QByteArrayList{}
        << QByteArray("XDG_STATE_HOME");
    QTest::newRow("another inode")
        << QByteArray("F") << "@/" + mine << QByteArray("real/victim.txt") << false
        << QByteArrayList{} << QByteArray("XDG_STATE_HOME");
    QTest::newRow("not a hidden result's name")
        << QByteArray("F") << QByteArray("@/real/notes.txt") << QByteArray("real/notes.txt")
        << false << QByteArrayList{} << QByteArray("XDG_STATE_HOME");
    QTest::newRow("a running program's journal")
        << QByteArray("F") << "@/" + mine << mine << true << QByteArrayList{}
        << QByteArray("XDG_STATE_HOME");
    QTest::newRow("an ended run's own result, its journal in ~/.local/state")
        << QByteArray("F") << "@/" + mine << mine << false << QByteArrayList{mine}
        << QByteArray("HOME");
    QTest::newRow("an ended run's own result, its journal in $XDG_RUNTIME_DIR")
        << QByteArray("F") << "@/" + mine << mine << false << QByteArrayList{mine}
        << QByteArray("XDG_RUNTIME_DIR");
}

void ResultJournalTest::startRemovesOnlyWhatAnEndedRunMade() {
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, identityOf);
    QFETCH(bool, heldByARunningProgram);
    QFETCH(QByteArrayList, gone);
    QFETCH(QByteArray, place);

    FileTree tree;
    const QByteArrayList layout{"real/.mine.part-aaaaaa.aif",
                                "real/victim.txt",
                                "real/.link.part-cccccc.aif",
                                "lnk",
                                "real/notes.txt",
                                "real/.a\nb.part-dddddd.aif",
                                "real/empty",
                                "real/full/keep.txt"};
    tree.file(QStringLiteral("real/.mine.part-aaaaaa.aif"), "unfinished");
    tree.file(QStringLiteral("real/victim.txt"), "someone else's");
    tree.file(QStringLiteral("real/notes.txt"), "someone else's");
    tree.file(QByteArray("real/.a\nb.part-dddddd.aif"));
    tree.folder(QStringLiteral("real/empty"));
    tree.file(QStringLiteral("real/full/keep.txt"), "kept");
    tree.link(QStringLiteral("real/.link.part-cccccc.aif"), QStringLiteral("victim.txt"));
    tree.link(QStringLiteral("lnk"), QStringLiteral("real"));
    const QByteArray root = QFile::encodeName(QFileInfo(tree.root()).canonicalFilePath());

    const QString state = tree.folder(QStringLiteral("state"));
    const QString home = tree.folder(QStringLiteral("home"));
    const QString runtime = tree.folder(QStringLiteral("runtime"));
    const ScopedVariable stateVariable("XDG_STATE_HOME", QFile::encodeName(state));
    const ScopedVariable homeVariable("HOME", QFile::encodeName(home));
    const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString folder = place == "HOME"              ? home + QStringLiteral("/.local/state")
                           : place == "XDG_RUNTIME_DIR" ? runtime
                                                        : state;
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/tonvale")));
    const QString journal = folder + QStringLiteral("/tonvale/ended.journal");
    const QByteArray line =
        entryLine(kind, QByteArray(entry).replace('@', root), root + '/' + identityOf);
    QVERIFY(!line.isEmpty());
    QFile file(journal);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(line);
    file.close();

    QProcess holder;
    if (heldByARunningProgram) {
        holder.start(QStringLiteral("flock"), {QStringLiteral("-x"), journal, QStringLiteral("-c"),
                                               QStringLiteral("echo held; exec cat")});
        QVERIFY(holder.waitForReadyRead(20000));
    }
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(tree.root());
    ResultJournal::clearAbandoned();
    QDir::setCurrent(previousFolder);
    if (heldByARunningProgram) {
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(20000));
    }

    for (const QByteArray& relative : layout) {
        const bool removed = gone.contains(relative);
        QVERIFY2(existsAsIs(root + '/' + relative) != removed,
                 (relative + (removed ? " is still there" : " was removed")).constData());
    }
    // A journal stays while what it lists may be left; it goes once the start is done with it.
    QCOMPARE(QFileInfo::exists(journal), heldByARunningProgram);
}

// The output folder turns read-only while the converter writes: the result cannot take its
// place nor be removed. The run says so, and the next start removes it. As an unprivileged
// user, since root may write anywhere.
void ResultJournalTest::unremovableResultIsReportedAndRetried() {
    const QString user = unprivilegedUser();
    if (user.isEmpty()) {
        QSKIP("no unprivileged account to run the program as");
    }
    FileTree tree;
    tree.openToEveryone();
    const QString in = tree.folder(QStringLiteral("in"));
    const QString out = tree.folder(QStringLiteral("out"));
    const QString later = tree.folder(QStringLiteral("later"));
    const QString state = tree.folder(QStringLiteral("state"));
    QVERIFY(!SoundFiles::makeWav(in, QStringLiteral("take.wav")).isEmpty());
    QVERIFY(!SoundFiles::makeWav(in, QStringLiteral("next.wav")).isEmpty());
    QCOMPARE(runShell(QStringLiteral("chown -R %1 '%2' '%3' '%4' && chmod -R a+rX '%5'")
                          .arg(user, out, later, state, in)),
             0);

    QString group;
    QCOMPARE(runShell(QStringLiteral("id -g ") + user, &group), 0);
    const QStringList asUser{
        QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + group.trimmed(),
        QStringLiteral("--clear-groups"),  QStringLiteral(TONVALE_PROGRAM),
        QStringLiteral("--convert"),       QStringLiteral("-o")};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state);
    environment.insert(QStringLiteral("HOME"), state);
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    {
        // The converter writes its result, then the folder loses its write right.
        const StandInConverter converter("#!/bin/sh\n'" + QFile::encodeName(SoundFiles::realSox()) +
                                         "' \"$@\" || exit $?\nchmod a-w \"$(dirname \"$5\")\"\n");
        QFile::setPermissions(converter.folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther);
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral("setpriv"), asUser + QStringList{out, in + "/take.wav"});
        QVERIFY(run.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
        QVERIFY2(run.exitCode() != 0, qPrintable(errors));
        static const QRegularExpression left(
            QStringLiteral("a partial result could not be removed: (.*/\\.take\\.part-\\w{6}"
                           "\\.aif): Permission denied"));
        const QRegularExpressionMatch said = left.match(errors);
        QVERIFY2(said.hasMatch(), qPrintable(errors));
        QVERIFY(QFileInfo::exists(said.captured(1)));
        QCOMPARE(QFileInfo(said.captured(1)).path(), out);
    }
    QCOMPARE(QDir(state + QStringLiteral("/tonvale")).entryList(QDir::Files).size(), 1);

    // Writable again: the next start, whatever it converts, removes what was left.
    QVERIFY(QFile::setPermissions(out, QFile::permissions(out) | QFileDevice::WriteOwner));
    QProcess next;
    next.setProcessEnvironment(environment);
    next.start(QStringLiteral("setpriv"), asUser + QStringList{later, in + "/next.wav"});
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QDir(state + QStringLiteral("/tonvale")).entryList(QDir::Files), QStringList());
}

// A run killed while it converts into sub-folders it made, its output folder reached through a
// link: the next start removes its hidden result and the folders it made, and nothing else.
void ResultJournalTest::killedRunIsClearedAtTheNextStart() {
    FileTree tree;
    const QString in = tree.folder(QStringLiteral("in/album/disc"));
    QVERIFY(!SoundFiles::makeWav(in, QStringLiteral("take.wav")).isEmpty());
    tree.file(QStringLiteral("real/kept.txt"), "the user's");
    const QString linked = tree.link(QStringLiteral("out"), QStringLiteral("real"));
    const QString real = tree.root() + QStringLiteral("/real");
    const QString state = tree.folder(QStringLiteral("state"));
    {
        const QString pids = tree.root() + QStringLiteral("/pids");
        const StandInConverter converter(stuckConverterScript(pids, QString(), QString()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_STATE_HOME"), state);
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral(TONVALE_PROGRAM),
                  {QStringLiteral("--convert"), QStringLiteral("--keep-subfolders"),
                   QStringLiteral("-o"), linked, tree.root() + QStringLiteral("/in")});
        QTRY_VERIFY_WITH_TIMEOUT(
            stuckConvertersInPlace(real + QStringLiteral("/album/disc"), pids, 1), 20000);
        run.kill();
        QVERIFY(run.waitForFinished(20000));
    }
    QCOMPARE(QDir(real + QStringLiteral("/album/disc"))
                 .entryList({QStringLiteral(".take.part-*")}, QDir::Files | QDir::Hidden)
                 .size(),
             1);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), state);
    QProcess next;
    next.setProcessEnvironment(environment);
    next.start(QStringLiteral(TONVALE_PROGRAM),
               {QStringLiteral("--convert"), QStringLiteral("-o"),
                tree.folder(QStringLiteral("later")), in + QStringLiteral("/take.wav")});
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);
    QCOMPARE(QDir(real).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"kept.txt"});
    QCOMPARE(QDir(state + QStringLiteral("/tonvale")).entryList(QDir::Files), QStringList());
}

// Without HOME or any XDG folder (root in a bare service), a run keeps no journal, says once
// that a crash would leave its partial results, converts, and makes no folder anywhere.
void ResultJournalTest::noHomeMakesNothingOutside() {
    if (::geteuid() != 0) {
        QSKIP("only root could make a folder at the file system's root");
    }
    const QDir top(QStringLiteral("/"));
    const QStringList before = top.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    FileTree tree;
    const QString wav = SoundFiles::makeWav(tree.root(), QStringLiteral("take.wav"));
    QVERIFY(!wav.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"}) {
        environment.remove(QLatin1String(name));
    }
    QProcess run;
    run.setWorkingDirectory(tree.root());
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(TONVALE_PROGRAM), {QStringLiteral("--convert"), wav});
    QVERIFY(run.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    const QStringList after = top.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& made : after) {
        if (!before.contains(made)) {
            QDir(top.filePath(made)).removeRecursively();
        }
    }
    QCOMPARE(after, before);
    QCOMPARE(run.exitCode(), 0);
    QVERIFY(QFileInfo::exists(tree.root() + QStringLiteral("/take.aif")));
    QCOMPARE(errors.count(QStringLiteral("Partial results cannot be cleaned up after a crash")), 1);
}

// A result's data reaches the disk before its name, and its folder and each folder the run
// made for it right after, on a worker: the program's own system calls, seen with strace.
void ResultJournalTest::resultsReachTheDiskBeforeTheyCount() {
    if (QProcess::execute(
            QStringLiteral("strace"),
            {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")}) != 0) {
        QSKIP("strace is missing or may not trace here (ptrace refused)");
    }
    FileTree tree;
    const QString in = tree.folder(QStringLiteral("in/album/disc"));
    const QString out = tree.folder(QStringLiteral("out"));
    QVERIFY(!SoundFiles::makeWav(in, QStringLiteral("take.wav")).isEmpty());
    const QString log = tree.root() + QStringLiteral("/trace");
    QProcess run;
    // LeakSanitizer, where it is built in, cannot stop the threads of a traced process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral("strace"),
              {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"),
               QStringLiteral("-e"), QStringLiteral("trace=fsync,rename,renameat,renameat2,mkdir"),
               QStringLiteral("-o"), log, QStringLiteral(TONVALE_PROGRAM),
               QStringLiteral("--convert"), QStringLiteral("--keep-subfolders"),
               QStringLiteral("-o"), out, tree.root() + QStringLiteral("/in")});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);

    // "<thread> call(arguments) = result", the program's own calls: not those of sox.
    QStringList calls;
    QString madeBy;
    QSet<QString> flushers;
    QFile trace(log);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    static const QRegularExpression callLine(QStringLiteral("^(\\d+) +(\\w+)\\((.*)\\) += 0$"));
    for (const QByteArray& bytes : trace.readAll().split('\n')) {
        const QRegularExpressionMatch call = callLine.match(QString::fromLocal8Bit(bytes));
        if (!call.hasMatch()) {
            continue;
        }
        const QString name = call.captured(2);
        QString what = call.captured(3);
        what.remove(QRegularExpression(QStringLiteral("^\\d+<")))
            .remove(QRegularExpression(QStringLiteral(">$")));
        what.replace(out, QStringLiteral("out"));
        what.remove(QRegularExpression(QStringLiteral("\\.part-\\w{6}")));
        what = what.section(QLatin1Char(','), 0, 0);
        what.remove(QLatin1Char('"'));
        if (what != QLatin1String("out") && !what.startsWith(QLatin1String("out/"))) {
            continue;  // the journal, the settings
        }
        if (name == QLatin1String("mkdir")) {
            madeBy = call.captured(1);
            continue;
        }
        if (name == QLatin1String("fsync")) {
            flushers.insert(call.captured(1));
        }
        calls << name + QLatin1Char(' ') + what;
    }
    QCOMPARE(calls,
             (QStringList{"fsync out/album/disc/.take.aif", "rename out/album/disc/.take.aif",
                          "fsync out/album/disc", "fsync out/album", "fsync out"}));
    // The folders were made on the window's thread (the program's first); none flushed there.
    QVERIFY(!madeBy.isEmpty());
    QVERIFY(!flushers.contains(madeBy));
}

QTEST_MAIN(ResultJournalTest)
#include "test_result_journal.moc"
