#include "shell/ChildProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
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

// What the child needs between vfork and exec, all made beforehand: the child shares this
// process's memory until it runs the program, so it may only make system calls.
struct ChildSetup {
    char* const* argv;
    int devNull;
    int errorFile;
    pid_t parent;
    volatile int error = 0;  // written by the child when it cannot run the program
};

// Closes every descriptor from 3 up that /proc/self/fd lists, as glibc's closefrom does where
// close_range is missing (a kernel before 5.9, a seccomp policy without it): only system calls,
// as the child shares this process's memory, and no loop over every possible descriptor.
bool closeListedDescriptors() {
    const int listing = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return false;
    }
    alignas(struct dirent64) char buffer[1024];
    bool closedAny = true;
    // Each reading after the first finds only what the one before could not close.
    for (int reading = 0; closedAny; ++reading) {
        if (reading == 16) {
            ::close(listing);
            errno = EMFILE;
            return false;
        }
        closedAny = false;
        ssize_t got = 0;
        while ((got = ::getdents64(listing, buffer, sizeof buffer)) > 0) {
            for (ssize_t offset = 0; offset < got;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + offset);
                offset += entry->d_reclen;
                int fd = 0;
                const char* digit = entry->d_name;
                for (; *digit >= '0' && *digit <= '9' && fd < (1 << 24); ++digit) {
                    fd = fd * 10 + (*digit - '0');
                }
                if (*digit == '\0' && digit != entry->d_name && fd >= 3 && fd != listing) {
                    ::close(fd);
                    closedAny = true;
                }
            }
        }
        // Closing while reading may hide entries: read again until a reading closes nothing.
        if (got < 0 || (closedAny && ::lseek(listing, 0, SEEK_SET) != 0)) {
            ::close(listing);
            return false;
        }
    }
    ::close(listing);
    return true;
}

// Standard input from /dev/null, standard output discarded, standard error into errorFile, and
// every other descriptor closed: the program must not hold on to anything of ours (a pipe the
// launcher left open, a file being written). Every signal at its default and none blocked,
// whatever this process has set up for itself. The program is killed when this process ends,
// however it ends (a crash, SIGKILL), so no converter runs on alone.
[[noreturn]] void runChild(ChildSetup* setup) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != setup->parent) {
        setup->error = ECHILD;
        ::_exit(127);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number) {
        if (number != SIGKILL && number != SIGSTOP) {
            ::sigaction(number, &byDefault, nullptr);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::dup2(setup->devNull, 0) < 0 || ::dup2(setup->devNull, 1) < 0 ||
        ::dup2(setup->errorFile, 2) < 0) {
        setup->error = errno;
        ::_exit(127);
    }
    if (::close_range(3, ~0U, 0) != 0 && !closeListedDescriptors()) {
        setup->error = errno;
        ::_exit(127);
    }
    ::execve(setup->argv[0], setup->argv, environ);
    setup->error = errno;
    ::_exit(127);
}

// Signals stay blocked in this thread while the child shares its memory: no handler of ours may
// run in the child before it has reset them.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace

void ChildProcess::restoreChildSignal() {
    ::signal(SIGCHLD, SIG_DFL);
}

ChildProcess::ChildProcess(QObject* parent) : QObject(parent) {}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !hasEnded()) {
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
    // The parent-death signal follows the thread that forks, not the process: a program started
    // from a thread that ends (a pool's worker) would be killed then. Only the application's own
    // thread, which lasts as long as the program, starts programs.
    const bool longLived = QCoreApplication::instance() != nullptr &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    Q_ASSERT_X(longLived, "ChildProcess::start", "programs start on the application's thread");
    if (!longLived) {
        return EDEADLK;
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
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) {
        return errno;
    }
    ChildSetup setup{argv.data(), devNull, errorFile_, ::getpid()};
    pid_t pid = -1;
    {
        const SignalsHeld held;
        pid = ::vfork();
        if (pid == 0) {
            runChild(&setup);
        }
    }
    const int forkError = pid < 0 ? errno : 0;
    ::close(devNull);
    if (forkError != 0) {
        return forkError;
    }
    if (setup.error != 0) {
        // The program never ran: its child has ended already and is reaped here.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return setup.error;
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
        signalNumber_ = exited ? 0 : info.si_status;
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
