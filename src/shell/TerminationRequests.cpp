#include "shell/TerminationRequests.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

// The handler may only write: the pipe carries the signal's number to the event loop.
int pipeEnds[2] = {-1, -1};

void onSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

constexpr int kCaught[] = {SIGTERM, SIGHUP, SIGINT};

}  // namespace

TerminationRequests* TerminationRequests::install(QObject* parent) {
    if (pipeEnds[0] < 0 && ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return nullptr;
    }
    auto* requests = new TerminationRequests(parent);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kCaught) {
        ::sigaction(number, &action, nullptr);
    }
    return requests;
}

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent) {
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationRequests::readPending);
}

TerminationRequests::~TerminationRequests() {
    // From now on the signals end the program at once, as they would have without us.
    for (const int number : kCaught) {
        ::signal(number, SIG_DFL);
    }
}

void TerminationRequests::readPending() {
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1) {
        emit requested(byte);
    }
}
