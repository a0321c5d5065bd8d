/*
 * Tests RunAndWait and EffectiveWindowStyle: how a child program's exit code, signal and standard
 * error come back, how a failed start is reported, and how the optional TextProgressBar is touched
 * while the wait goes on. Each test runs a /bin/sh script or a tiny program, many of them looping
 * until a file in a QTemporaryDir appears, so the test decides when the child ends. The poll
 * interval is a process-wide setting that init puts back to 100 before every test and that some
 * tests shorten. After most runs noZombies checks that the wait left no child behind.
 */
#include <sys/wait.h>

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>

#include "app/TextProgressBar.h"
#include "core/AppError.h"
#include "shell/RunAndWait.h"

using namespace Shell32;

namespace {

const QString kShell = QStringLiteral("/bin/sh");

// No child of this process is left unreaped.
bool noZombies() {
    // waitpid(-1, WNOHANG) fails with ECHILD only when the process has no children at all, so a
    // child that is still running also makes this false, not only an unreaped one.
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// A program that runs until the file appears.
QStringList waitForFile(const QString& file) {
    // The file goes in as a positional argument: "sh" fills $0, so the loop tests "$1", and quotes
    // or spaces in the path need no escaping inside the script.
    return {kShell, QStringLiteral("-c"),
            QStringLiteral("while [ ! -e \"$1\" ]; do sleep 0.005; done"), QStringLiteral("sh"),
            file};
}

}  // namespace

class RunAndWaitTest : public QObject {
    Q_OBJECT
private slots:
    // Some tests set a shorter poll interval; resetting it here keeps one test's setting from
    // reaching the next.
    void init() { setPollInterval(100); }
    void windowStyle_data();
    void windowStyle();
    void exitCodesAndErrorOutput_data();
    void exitCodesAndErrorOutput();
    void startFailure();
    void quickProgramLeavesTheBarAlone_data();
    void quickProgramLeavesTheBarAlone();
    void noticeAndCreep_data();
    void noticeAndCreep();
    void zeroPartCountFailsAtTheFirstCreep();
    void nestedLoopAfterTheEndStaysQuiet();
    void endsWhenTheSystemReapsTheProgram();
};

void RunAndWaitTest::windowStyle_data() {
    QTest::addColumn<std::optional<int>>("given");
    QTest::addColumn<int>("used");
    // Of the values tried, only 0, 1 and 6 come through unchanged; absent, negative and values
    // from 7 up all give 6.
    QTest::newRow("absent") << std::optional<int>() << 6;
    QTest::newRow("hidden") << std::optional<int>(0) << 0;
    QTest::newRow("normal") << std::optional<int>(1) << 1;
    QTest::newRow("6") << std::optional<int>(6) << 6;
    QTest::newRow("below 0") << std::optional<int>(-1) << 6;
    QTest::newRow("7") << std::optional<int>(7) << 6;
    QTest::newRow("9") << std::optional<int>(9) << 6;
}

void RunAndWaitTest::windowStyle() {
    QFETCH(std::optional<int>, given);
    QFETCH(int, used);
    QCOMPARE(EffectiveWindowStyle(given), used);
}

void RunAndWaitTest::exitCodesAndErrorOutput_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("errorOutput");
    QTest::newRow("success") << "exit 0" << 0 << "";
    QTest::newRow("failure with a complaint") << "echo 'it broke' >&2; exit 2" << 2 << "it broke\n";
    // Standard input is /dev/null (read ends at once) and standard output goes nowhere.
    QTest::newRow("no input, output discarded")
        << "read line; echo \"got[$line]\"; echo 'to stderr' >&2; exit 5" << 5 << "to stderr\n";
    // A child ended by a signal reports 128 plus the signal number, as a shell does: TERM is 15,
    // so 143.
    QTest::newRow("ended by a signal") << "kill -TERM $$" << 128 + 15 << "";
}

void RunAndWaitTest::exitCodesAndErrorOutput() {
    QFETCH(QString, script);
    QFETCH(int, code);
    QFETCH(QString, errorOutput);
    RunDetails details;
    QCOMPARE(
        RunAndWait({kShell, QStringLiteral("-c"), script}, 0, nullptr, QString(), 0, 100, &details),
        code);
    // startError stays 0 whenever the program started, whatever exit code it then gave.
    QCOMPARE(details.startError, 0);
    QCOMPARE(details.errorOutput, errorOutput);
    QVERIFY(noZombies());
}

void RunAndWaitTest::startFailure() {
    TextProgressBar bar;
    bar.setRange(0, 100);
    bar.setValue(10);
    bar.setText(QStringLiteral("before"));
    RunDetails details;
    const int result = RunAndWait({QStringLiteral("/nonexistent/program")}, std::nullopt, &bar,
                                  QStringLiteral("text"), 50, 100, &details);
    // A failed start returns the errno value offset by the constant shown, which comes out
    // negative, while startError holds the bare errno.
    QCOMPARE(result, ENOENT - 2147221504);
    QCOMPARE(details.startError, ENOENT);
    // The bar keeps its value and text because the start fails before any progress is shown.
    QCOMPARE(bar.value(), 10);
    QCOMPARE(bar.text(), QStringLiteral("before"));
    QVERIFY(noZombies());
}

void RunAndWaitTest::quickProgramLeavesTheBarAlone_data() {
    QTest::addColumn<QString>("progressText");
    QTest::addColumn<QString>("after");
    QTest::newRow("text") << "Processing: a.wav"
                          << "Processing: a.wav";
    // With empty progress text the bar ends up showing "Progress Bar", while a non-empty text is
    // left as given.
    QTest::newRow("empty text") << ""
                                << "Progress Bar";
}

void RunAndWaitTest::quickProgramLeavesTheBarAlone() {
    QFETCH(QString, progressText);
    QFETCH(QString, after);
    TextProgressBar bar;
    bar.setRange(0, 100);
    bar.setValue(40);
    bar.setText(progressText);
    // The program ends before the first notice point, so value 40 and the text are left as they
    // were.
    QCOMPARE(RunAndWait({QStringLiteral("/bin/true")}, 9, &bar, progressText, 40, 4), 0);
    QCOMPARE(bar.value(), 40);
    QCOMPARE(bar.text(), after);
}

void RunAndWaitTest::noticeAndCreep_data() {
    QTest::addColumn<QString>("progressText");
    QTest::addColumn<QString>("firstNotice");
    QTest::addColumn<QString>("fifteenSecondsLater");
    QTest::addColumn<QString>("after");
    QTest::newRow("with text") << "Processing: a.wav"
                               << "Processing: a.wav, Please wait.. 0"
                               << "Processing: a.wav, Please wait.. 150"
                               << "Processing: a.wav";
    QTest::newRow("empty text") << ""
                                << "Please wait.. 0"
                                << "Please wait.. 150"
                                << "Progress Bar";
}

// The five- and fifteen-second points with a 2 ms poll: PartCount 4 and ProgressValue 25 give
// step round(2.5) = 2 and limit 48, so the bar goes to 25 at the first notice and 27 at the
// next creep point.
void RunAndWaitTest::noticeAndCreep() {
    QFETCH(QString, progressText);
    QFETCH(QString, firstNotice);
    QFETCH(QString, fifteenSecondsLater);
    QFETCH(QString, after);
    setPollInterval(2);
    QTemporaryDir dir;
    const QString stop = dir.filePath(QStringLiteral("stop"));
    TextProgressBar bar;
    bar.setRange(0, 100);
    bar.setValue(0);  // differs from ProgressValue, so the first creep shows as a change
    bar.setText(progressText);
    QList<QPair<int, QString>> seen;
    // Each value change is recorded with the text shown at that moment; reaching 27 creates the
    // stop file, so the program ends right after the second change and seen must hold exactly two
    // entries.
    connect(&bar, &QProgressBar::valueChanged, &bar, [&](int value) {
        seen.append({value, bar.text()});
        if (value == 27) {
            QFile(stop).open(QIODevice::WriteOnly);
        }
    });
    QCOMPARE(RunAndWait(waitForFile(stop), 0, &bar, progressText, 25, 4), 0);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0], qMakePair(25, firstNotice));
    QCOMPARE(seen[1], qMakePair(27, fifteenSecondsLater));
    QCOMPARE(bar.value(), 27);
    // After the wait the text goes back to what was passed in, while the value stays at the last
    // creep.
    QCOMPARE(bar.text(), after);
    QVERIFY(noZombies());
}

void RunAndWaitTest::zeroPartCountFailsAtTheFirstCreep() {
    setPollInterval(1);
    QTemporaryDir dir;
    const QString stop = dir.filePath(QStringLiteral("stop"));
    TextProgressBar bar;
    bar.setRange(0, 100);
    // With PartCount 0, RunAndWait throws AppError at the first creep point; the notice text is
    // already on the bar by then, and the looping child is left running.
    QVERIFY_THROWS_EXCEPTION(AppError, RunAndWait(waitForFile(stop), 0, &bar, QString(), 25, 0));
    QCOMPARE(bar.text(), QStringLiteral("Please wait.. 0"));
    // Creating the file lets the abandoned child end; the retry below calls RunAndWait on
    // /bin/true each round and then checks noZombies through the comma operator, for up to ten
    // seconds.
    QFile(stop).open(QIODevice::WriteOnly);
    // The abandoned program is reaped by the next start once it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(
        (RunAndWait({QStringLiteral("/bin/true")}, 0, nullptr, QString(), 0, 100), noZombies()),
        10000);
}

// A dialog opened during the wait runs its own event loop inside it. Once the program has
// ended, that loop must not be woken over and over by the ended program's handle.
void RunAndWaitTest::nestedLoopAfterTheEndStaysQuiet() {
    QTemporaryDir dir;
    const QString stop = dir.filePath(QStringLiteral("stop"));
    // -1 marks that the timer never ran, which fails the final check, since the nested loop must
    // open while RunAndWait is waiting.
    int wakeUps = -1;
    // The single-shot timer can fire only through the event processing RunAndWait does while it
    // waits, which is how the nested loop ends up inside the wait.
    QTimer::singleShot(10, [&] {
        QFile(stop).open(QIODevice::WriteOnly);
        QThread::msleep(200);  // the program sees the file and ends
        struct Counter : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                // Each socket-activation event counts as one wake-up, so the ended program's
                // handle being reported again and again would push the count past 2.
                count += event->type() == QEvent::SockAct ? 1 : 0;
                return false;
            }
        } counter;
        QCoreApplication::instance()->installEventFilter(&counter);
        QEventLoop dialog;
        // The nested loop runs for 100 ms, so repeated wake-ups in that time would give far more
        // than the two allowed.
        QTimer::singleShot(100, &dialog, &QEventLoop::quit);
        dialog.exec();
        QCoreApplication::instance()->removeEventFilter(&counter);
        wakeUps = counter.count;
    });
    QCOMPARE(RunAndWait(waitForFile(stop), 0, nullptr, QString(), 0, 100), 0);
    QVERIFY2(wakeUps >= 0 && wakeUps <= 2, qPrintable(QString::number(wakeUps)));
    QVERIFY(noZombies());
}

// Started with SIGCHLD ignored, the system reaps the program itself; the wait still ends.
void RunAndWaitTest::endsWhenTheSystemReapsTheProgram() {
    setPollInterval(5);
    // With SIGCHLD ignored, the kernel reaps the child and a later waitpid for it fails with
    // ECHILD, so RunAndWait must finish without collecting an exit status; 0 is still expected.
    std::signal(SIGCHLD, SIG_IGN);
    const int result = RunAndWait({QStringLiteral("/bin/true")}, 0, nullptr, QString(), 0, 100);
    // The default handler is restored before the check, so a failing compare cannot leave SIGCHLD
    // ignored for the rest of the process.
    std::signal(SIGCHLD, SIG_DFL);
    QCOMPARE(result, 0);
}

QTEST_MAIN(RunAndWaitTest)
#include "test_runandwait.moc"
