#include "shell/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <vector>

#include "paths/PathHelpers.h"

extern char** environ;

namespace {

// Children whose handle went away before they ended (a wait broken off by a failure); they are
// reaped as soon as a later start or read finds them ended, so none is left a zombie for long.
std::vector<pid_t>& unreaped() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapEnded() {
    auto& pids = unreaped();
    std::erase_if(pids, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

int decodeStatus(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return 0;
}

}  // namespace

ChildProcess::~ChildProcess() {
    close();
    if (pid_ > 0 && !ended_) {
        if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            unreaped().push_back(pid_);
        }
    }
    if (errorFile_ >= 0) {
        ::close(errorFile_);
    }
}

int ChildProcess::start(const QStringList& arguments) {
    reapEnded();
    if (arguments.isEmpty()) {
        return ENOENT;
    }
    std::vector<QByteArray> native;
    native.reserve(static_cast<size_t>(arguments.size()));
    for (const QString& argument : arguments) {
        native.push_back(nativePath(argument));
    }
    std::vector<char*> argv;
    for (QByteArray& argument : native) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    errorFile_ = ::memfd_create("converter-stderr", MFD_CLOEXEC);
    if (errorFile_ < 0) {
        return errno;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errorFile_, 2);

    // The program starts with every signal at its default and none blocked, whatever this
    // process has set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int result = ::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        pid_ = -1;
    }
    return result;
}

bool ChildProcess::open() {
    if (pid_ <= 0) {
        return false;
    }
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    return pidfd_ >= 0;
}

std::optional<int> ChildProcess::exitCode() {
    if (ended_) {
        return ended_;
    }
    if (pid_ <= 0) {
        return std::nullopt;
    }
    int status = 0;
    pid_t answer;
    do {
        answer = ::waitpid(pid_, &status, WNOHANG);
    } while (answer < 0 && errno == EINTR);
    if (answer == 0) {
        return kStillActive;
    }
    if (answer < 0 && errno == ECHILD) {
        // Started with SIGCHLD ignored, the system reaps the converter itself and its status is
        // gone: it has ended, and the caller's own checks (the output file) decide the rest.
        ended_ = 0;
        return ended_;
    }
    if (answer < 0) {
        return std::nullopt;
    }
    ended_ = decodeStatus(status);
    return ended_;
}

void ChildProcess::waitWithEvents(int milliseconds) {
    if (pidfd_ >= 0) {
        pollfd ready{pidfd_, POLLIN, 0};
        if (::poll(&ready, 1, 0) > 0) {
            return;  // it has ended: no reason to wait
        }
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    std::optional<QSocketNotifier> ending;
    if (pidfd_ >= 0) {
        ending.emplace(static_cast<qintptr>(pidfd_), QSocketNotifier::Read);
        // The handle stays readable once the converter has ended: a dialog opened during the
        // wait runs its own loop inside this one, and an enabled notifier would fire on every
        // pass of it.
        QSocketNotifier* notifier = &*ending;
        QObject::connect(notifier, &QSocketNotifier::activated, &loop, [notifier, &loop] {
            notifier->setEnabled(false);
            loop.quit();
        });
    }
    timer.start(milliseconds);
    loop.exec();
}

void ChildProcess::close() {
    if (pidfd_ >= 0) {
        ::close(pidfd_);
        pidfd_ = -1;
    }
}

QString ChildProcess::errorOutput() const {
    struct stat info {};
    if (errorFile_ < 0 || ::fstat(errorFile_, &info) != 0 || info.st_size <= 0) {
        return {};
    }
    constexpr off_t kLongest = 64 * 1024;
    QByteArray text(static_cast<qsizetype>(std::min(info.st_size, kLongest)), Qt::Uninitialized);
    const ssize_t n = ::pread(errorFile_, text.data(), static_cast<size_t>(text.size()), 0);
    text.resize(n > 0 ? n : 0);
    return QString::fromLocal8Bit(text);
}
