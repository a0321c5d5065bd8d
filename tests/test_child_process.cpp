#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>

#include "shell/ChildProcess.h"

namespace {

const QString kShell = QStringLiteral("/bin/sh");

QStringList script(const QString& text) {
    return {kShell, QStringLiteral("-c"), text};
}

// No child of this process is left unreaped.
bool noZombies() {
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

bool gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Starts the program and waits, serving events, until its end has been noticed.
void runToEnd(ChildProcess& child, const QStringList& arguments) {
    QCOMPARE(child.start(arguments), 0);
    QSignalSpy ended(&child, &ChildProcess::ended);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
}

}  // namespace

class ChildProcessTest : public QObject {
    Q_OBJECT
private slots:
    void endings_data();
    void endings();
    void startFailure();
    void getsNoDescriptorOfOurs();
    void statusLostWhenTheSystemReapsIt();
    void terminateThenKill();
    void destroyingStopsTheProgram();
    void endedHandleWakesNoLoopAfterwards();
};

void ChildProcessTest::endings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("errorOutput");
    const int exited = int(ChildProcess::Ending::Exited);
    QTest::newRow("success") << "exit 0" << exited << 0 << "";
    QTest::newRow("failure with a complaint")
        << "echo 'it broke' >&2; exit 2" << exited << 2 << "it broke\n";
    // Standard input is /dev/null (read ends at once) and standard output goes nowhere.
    QTest::newRow("no input, output discarded")
        << "read line; echo \"got[$line]\"; echo 'to stderr' >&2; exit 5" << exited << 5
        << "to stderr\n";
    QTest::newRow("ended by a signal")
        << "kill -TERM $$" << int(ChildProcess::Ending::Killed) << 128 + 15 << "";
}

// Each way of ending is told apart, the complaint is kept, and the program is reaped at once.
void ChildProcessTest::endings() {
    QFETCH(QString, text);
    QFETCH(int, ending);
    QFETCH(int, code);
    QFETCH(QString, errorOutput);
    ChildProcess child;
    runToEnd(child, script(text));
    QCOMPARE(int(child.ending()), ending);
    QCOMPARE(child.exitCode(), code);
    QCOMPARE(child.errorOutput(), errorOutput);
    QVERIFY(noZombies());
}

void ChildProcessTest::startFailure() {
    ChildProcess child;
    QSignalSpy ended(&child, &ChildProcess::ended);
    QCOMPARE(child.start({QStringLiteral("/nonexistent/program")}), ENOENT);
    QVERIFY(!child.hasEnded());
    QCOMPARE(ended.size(), 0);
    QVERIFY(noZombies());
}

// A descriptor this process holds open without close-on-exec (as launchers leave them) does
// not reach the program: it has standard input, output and error, nothing else.
void ChildProcessTest::getsNoDescriptorOfOurs() {
    const int extra = ::open("/dev/null", O_RDONLY);
    QVERIFY(extra > 2);
    int pipeEnds[2];
    QCOMPARE(::pipe(pipeEnds), 0);
    ChildProcess child;
    // The shell becomes ls, which lists its own descriptors: the ones it got, and the one it
    // reads the listing with.
    runToEnd(child, script(QStringLiteral("exec ls -l /proc/$$/fd 1>&2")));
    ::close(extra);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    QCOMPARE(child.exitCode(), 0);
    QStringList open;
    for (const QString& line : child.errorOutput().split(QLatin1Char('\n'))) {
        const QStringList link = line.split(QStringLiteral(" -> "));
        if (link.size() == 2 && !link[1].endsWith(QLatin1String("/fd"))) {
            open << link[0].section(QLatin1Char(' '), -1);
        }
    }
    open.sort();
    QCOMPARE(open, (QStringList{"0", "1", "2"}));
}

// With SIGCHLD ignored the system reaps the program itself and its status is gone. A program
// that failed must then not read as one that exited with 0.
void ChildProcessTest::statusLostWhenTheSystemReapsIt() {
    struct IgnoredChildSignal {
        IgnoredChildSignal() { std::signal(SIGCHLD, SIG_IGN); }
        ~IgnoredChildSignal() { std::signal(SIGCHLD, SIG_DFL); }
    } ignored;
    for (const char* text : {"exit 3", "sleep 0.2; exit 3"}) {
        ChildProcess child;
        QCOMPARE(child.start(script(QLatin1String(text))), 0);
        QSignalSpy ended(&child, &ChildProcess::ended);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QCOMPARE(child.ending(), ChildProcess::Ending::Lost);
    }
}

// A program that ignores SIGTERM stays; SIGKILL ends it.
void ChildProcessTest::terminateThenKill() {
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));
    ChildProcess child;
    QCOMPARE(child.start(script(QStringLiteral("trap '' TERM; touch \"%1\"; "
                                               "while :; do sleep 0.05; done")
                                    .arg(ready))),
             0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 20000);
    child.terminate();
    QVERIFY(!child.waitForEnded(300));
    child.kill();
    QVERIFY(child.waitForEnded(10000));
    QCOMPARE(child.ending(), ChildProcess::Ending::Killed);
    QCOMPARE(child.exitCode(), 128 + SIGKILL);
    QVERIFY(noZombies());
}

void ChildProcessTest::destroyingStopsTheProgram() {
    pid_t pid = -1;
    {
        ChildProcess child;
        QCOMPARE(child.start(script(QStringLiteral("sleep 30"))), 0);
        pid = child.pid();
        QVERIFY(!gone(pid));
    }
    QVERIFY(gone(pid));
    QVERIFY(noZombies());
}

// A dialog's event loop opened after the program ended must not be woken over and over by the
// ended program's handle.
void ChildProcessTest::endedHandleWakesNoLoopAfterwards() {
    ChildProcess child;
    runToEnd(child, {QStringLiteral("/bin/true")});
    struct Counter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::SockAct ? 1 : 0;
            return false;
        }
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    QEventLoop dialog;
    QTimer::singleShot(100, &dialog, &QEventLoop::quit);
    dialog.exec();
    QCoreApplication::instance()->removeEventFilter(&counter);
    QVERIFY2(counter.count == 0, qPrintable(QString::number(counter.count)));
}

QTEST_MAIN(ChildProcessTest)
#include "test_child_process.moc"
