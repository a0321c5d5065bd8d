#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <memory>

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

// What a program started here finds open: "ls -l" of its own descriptors. The shell becomes ls,
// which lists the ones it got, and the one it reads the listing with.
QString descriptorListing() {
    ChildProcess child;
    if (child.start(script(QStringLiteral("exec ls -l /proc/$$/fd 1>&2"))) != 0 ||
        !child.waitForEnded(20000) || child.exitCode() != 0) {
        return QStringLiteral("(not run)");
    }
    return child.errorOutput();
}

// From now on, close_range fails in this process as on a kernel without it.
bool refuseCloseRange() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

class ChildProcessTest : public QObject {
    Q_OBJECT
private slots:
    void endings_data();
    void endings();
    void startFailure();
    void getsNoDescriptorOfOurs_data();
    void getsNoDescriptorOfOurs();
    void startsOnlyOnTheApplicationsThread();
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

// Descriptors this process has open without close-on-exec (one of its own, a pipe's ends) do
// not reach the program: it has standard input, output and error, nothing else. Where the
// kernel refuses close_range (older than 5.9, or a seccomp policy without it), the program is
// started all the same, and gets no more.
void ChildProcessTest::getsNoDescriptorOfOurs_data() {
    QTest::addColumn<bool>("closeRangeRefused");
    QTest::newRow("close_range") << false;
    QTest::newRow("close_range refused") << true;
}

void ChildProcessTest::getsNoDescriptorOfOurs() {
    QFETCH(bool, closeRangeRefused);
    const int extra = ::open("/dev/null", O_RDONLY);
    QVERIFY(extra > 2);
    int pipeEnds[2];
    QCOMPARE(::pipe(pipeEnds), 0);
    QString listing;
    if (!closeRangeRefused) {
        listing = descriptorListing();
    } else {
        // The refusal cannot be undone: a process of its own has it, and hands the listing back.
        int answer[2];
        QCOMPARE(::pipe(answer), 0);
        const pid_t forked = ::fork();
        QVERIFY(forked >= 0);
        if (forked == 0) {
            ::close(answer[0]);
            const QByteArray text =
                refuseCloseRange() ? descriptorListing().toLocal8Bit() : QByteArray("(no seccomp)");
            [[maybe_unused]] const ssize_t written =
                ::write(answer[1], text.constData(), static_cast<size_t>(text.size()));
            ::_exit(0);
        }
        ::close(answer[1]);
        QByteArray text;
        char buffer[4096];
        for (ssize_t got = 0; (got = ::read(answer[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, got);
        }
        ::close(answer[0]);
        QCOMPARE(::waitpid(forked, nullptr, 0), forked);
        if (text == "(no seccomp)") {
            QSKIP("seccomp filters cannot be installed here");
        }
        listing = QString::fromLocal8Bit(text);
    }
    ::close(extra);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    QStringList open;
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const QStringList link = line.split(QStringLiteral(" -> "));
        if (link.size() == 2 && !link[1].endsWith(QLatin1String("/fd"))) {
            open << link[0].section(QLatin1Char(' '), -1);
        }
    }
    open.sort();
    QCOMPARE(open, (QStringList{"0", "1", "2"}));
}

// The parent-death signal follows the thread that starts a program: a converter started from a
// worker would be killed when that worker ends. Only the application's thread starts one.
void ChildProcessTest::startsOnlyOnTheApplicationsThread() {
#ifndef QT_NO_DEBUG
    QSKIP("a debug build asserts instead");
#endif
    QTemporaryDir dir;
    const QString ran = dir.filePath(QStringLiteral("ran"));
    int error = 0;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        ChildProcess child;
        error = child.start(script(QStringLiteral("touch '%1'").arg(ran)));
        child.waitForEnded(20000);
    }));
    worker->start();
    QVERIFY(worker->wait(30000));
    QCOMPARE(error, EDEADLK);
    QVERIFY(!QFileInfo::exists(ran));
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
