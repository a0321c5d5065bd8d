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

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <vector>

#include "paths/PathHelpers.h"

extern char** environ;

namespace {

constexpr int kPollWithoutPidfdMs = 20;

// posix_spawn's set-up objects, destroyed whatever happens.
struct SpawnActions {
    posix_spawn_file_actions_t actions;
    int error = posix_spawn_file_actions_init(&actions);
    ~SpawnActions() {
        if (error == 0) {
            posix_spawn_file_actions_destroy(&actions);
        }
    }
};
struct SpawnAttributes {
    posix_spawnattr_t attributes;
    int error = posix_spawnattr_init(&attributes);
    ~SpawnAttributes() {
        if (error == 0) {
            posix_spawnattr_destroy(&attributes);
        }
    }
};

// Standard input from /dev/null, standard output discarded, standard error into errorFile, and
// every other descriptor closed: the program must not hold on to anything of ours (a pipe the
// launcher left open, a file being written).
int setUpDescriptors(posix_spawn_file_actions_t* actions, int errorFile) {
    if (int error = posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0)) {
        return error;
    }
    if (int error = posix_spawn_file_actions_addopen(actions, 1, "/dev/null", O_WRONLY, 0)) {
        return error;
    }
    if (int error = posix_spawn_file_actions_adddup2(actions, errorFile, 2)) {
        return error;
    }
    return posix_spawn_file_actions_addclosefrom_np(actions, 3);
}

// Every signal at its default and none blocked, whatever this process has set up for itself.
int setUpSignals(posix_spawnattr_t* attributes) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    if (int error = posix_spawnattr_setsigmask(attributes, &none)) {
        return error;
    }
    if (int error = posix_spawnattr_setsigdefault(attributes, &all)) {
        return error;
    }
    return posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

}  // namespace

ChildProcess::ChildProcess(QObject* parent) : QObject(parent) {}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !hasEnded() && !letGo_) {
        sendSignal(SIGKILL);
        // A killed program ends at once, unless the system holds it in an uninterruptible wait.
        const QSignalBlocker quiet(this);
        waitForEnded(5000);
    }
    if (pidfd_ >= 0) {
        ::close(pidfd_);
    }
    if (errorFile_ >= 0) {
        ::close(errorFile_);
    }
}

int ChildProcess::start(const QStringList& arguments) {
    if (arguments.isEmpty() || pid_ > 0) {
        return EINVAL;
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
    SpawnActions actions;
    SpawnAttributes attributes;
    for (const int error :
         {actions.error, attributes.error, setUpDescriptors(&actions.actions, errorFile_),
          setUpSignals(&attributes.attributes)}) {
        if (error != 0) {
            return error;
        }
    }
    pid_t pid = -1;
    const int result = ::posix_spawn(&pid, argv[0], &actions.actions, &attributes.attributes,
                                     argv.data(), environ);
    if (result != 0) {
        return result;
    }
    pid_ = pid;
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd_ >= 0) {
        notifier_ =
            std::make_unique<QSocketNotifier>(static_cast<qintptr>(pidfd_), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &ChildProcess::checkEnded);
    } else {
        pollTimer_ = std::make_unique<QTimer>();
        connect(pollTimer_.get(), &QTimer::timeout, this, &ChildProcess::checkEnded);
        pollTimer_->start(kPollWithoutPidfdMs);
    }
    return 0;
}

void ChildProcess::checkEnded() {
    if (pid_ <= 0 || hasEnded()) {
        return;
    }
    siginfo_t info{};
    int answer = 0;
    do {
        info.si_pid = 0;
        answer = pidfd_ >= 0
                     ? ::waitid(P_PIDFD, static_cast<id_t>(pidfd_), &info, WEXITED | WNOHANG)
                     : ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG);
    } while (answer < 0 && errno == EINTR);
    if (answer == 0 && info.si_pid == 0) {
        return;  // still running
    }
    if (answer == 0) {
        const bool exited = info.si_code == CLD_EXITED;
        ending_ = exited ? Ending::Exited : Ending::Killed;
        exitCode_ = exited ? info.si_status : 128 + info.si_status;
    } else if (errno == ECHILD) {
        // With SIGCHLD ignored the system reaps the program itself and its status is gone: it
        // has ended, but nothing can tell how.
        ending_ = Ending::Lost;
    } else {
        return;
    }
    if (notifier_) {
        // The handle stays readable: an enabled notifier would wake every event loop from now on.
        notifier_->setEnabled(false);
    }
    if (pollTimer_) {
        pollTimer_->stop();
    }
    emit ended();
}

void ChildProcess::sendSignal(int number) {
    if (pid_ <= 0 || hasEnded()) {
        return;
    }
    // Through the pidfd the signal can only reach this program, never a later one with its id.
    if (pidfd_ < 0 || ::syscall(SYS_pidfd_send_signal, pidfd_, number, nullptr, 0) != 0) {
        ::kill(pid_, number);
    }
}

void ChildProcess::terminate() {
    sendSignal(SIGTERM);
}

void ChildProcess::kill() {
    sendSignal(SIGKILL);
}

bool ChildProcess::waitForEnded(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        checkEnded();
        const qint64 left = milliseconds - clock.elapsed();
        if (hasEnded() || pid_ <= 0 || left <= 0) {
            return hasEnded();
        }
        if (pidfd_ >= 0) {
            pollfd ready{pidfd_, POLLIN, 0};
            ::poll(&ready, 1, static_cast<int>(left));
        } else {
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 10)));
        }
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
