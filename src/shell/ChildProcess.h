#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <optional>

// One external program started directly (an argument list, never a shell) and watched until it
// ends. Its standard input is /dev/null, its standard output is discarded and its standard error
// is kept in an anonymous memory file for the failure report. Nothing ties its life to ours: if
// this program ends first, it runs on by itself.
class ChildProcess {
public:
    // The exit code read while the program is still running.
    static constexpr int kStillActive = 259;

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts arguments[0] (a path) with the whole list as its arguments; 0 or an errno value.
    int start(const QStringList& arguments);
    // Opens the process for state queries; false when that is not possible (its state is then
    // still read by its id, only the early wake-up on its end is lost).
    bool open();
    // 259 while it runs, its exit code once it has ended (128 + the signal number when a signal
    // ended it); nothing when its state cannot be read. The ended process is reaped here.
    std::optional<int> exitCode();
    // Waits up to this many milliseconds with the event loop running; returns as soon as the
    // program ends.
    void waitWithEvents(int milliseconds);
    // Closes the handle of open(); the process itself is not touched.
    void close();
    // What the program wrote to its standard error (the first 64 KiB).
    QString errorOutput() const;

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    int errorFile_ = -1;
    std::optional<int> ended_;
};
