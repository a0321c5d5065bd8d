#pragma once

#include <sys/types.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QSocketNotifier;
class QTimer;

// One external program started directly (an argument list, never a shell) and watched until it
// ends. Its standard input is /dev/null, its standard output is discarded, its standard error is
// kept in an anonymous memory file for the failure report, and it gets no other file descriptor
// of ours. It ends with this program, however this program ends. Its end is noticed through its
// pidfd as soon as it happens, and it is reaped then.
class ChildProcess final : public QObject {
    Q_OBJECT
public:
    // How the program ended.
    enum class Ending {
        Running,  // not ended yet, or never started
        Exited,   // exitCode() is its exit code
        Killed,   // a signal ended it; exitCode() is 128 + the signal number
        Lost,     // it has ended, but its status could not be read (reaped by the system)
    };

    // Undoes an ignored SIGCHLD inherited from whatever started the program: with it, the system
    // would reap each child itself and its exit status would be lost. Called once, first thing.
    static void restoreChildSignal();

    explicit ChildProcess(QObject* parent = nullptr);
    // A program still running is stopped (SIGKILL) and reaped: nothing outlives its watcher.
    ~ChildProcess() override;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts arguments[0] (a path) with the whole list as its arguments; 0 or an errno value.
    // Only on the application's thread (asserted; EDEADLK elsewhere), as the parent-death signal
    // is tied to the thread that starts the program.
    int start(const QStringList& arguments);

    // Looks whether the program has ended and reaps it if so; emits ended() once. Its pidfd
    // calls this as soon as the program ends; without one (an old kernel, or a program that
    // ended and was reaped at once) a timer calls it every few milliseconds.
    void checkEnded();
    bool hasEnded() const { return ending_ != Ending::Running; }
    Ending ending() const { return ending_; }
    int exitCode() const { return exitCode_; }
    // The signal that ended it (Killed), else 0.
    int signalNumber() const { return signalNumber_; }

    // Asks the program to end (SIGTERM), or makes it (SIGKILL).
    void terminate();
    void kill();
    // Waits up to this many milliseconds for the end without serving events; true once ended.
    bool waitForEnded(int milliseconds);

    // What the program wrote to its standard error (the first 64 KiB).
    QString errorOutput() const;
    pid_t pid() const { return pid_; }

signals:
    void ended();

private:
    void sendSignal(int number);

    pid_t pid_ = -1;
    int pidfd_ = -1;
    int errorFile_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> pollTimer_;
    Ending ending_ = Ending::Running;
    int exitCode_ = 0;
    int signalNumber_ = 0;
};
