#include "shell/ConsoleStreams.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>

namespace {

int firstFailure = 0;
std::function<void(std::FILE*, int)> failureHandler;

}  // namespace

void OpenMissingStandardStreams() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number is this one, as the lower ones are open by now.
            const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
            if (opened != descriptor && opened >= 0) {
                ::close(opened);
            }
        }
    }
}

bool WriteToConsole(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    errno = 0;
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()),
                                     stream) == static_cast<size_t>(bytes.size()) &&
                         std::fflush(stream) == 0;
    if (written) {
        return true;
    }
    const int error = errno != 0 ? errno : EIO;
    // What stayed in the buffer would be tried again by every later write, and at the exit.
    ::__fpurge(stream);
    std::clearerr(stream);
    if (firstFailure == 0) {
        firstFailure = error;
        if (failureHandler) {
            failureHandler(stream, error);
        }
    }
    return false;
}

int ConsoleWriteFailure() {
    return firstFailure;
}

void OnConsoleWriteFailure(std::function<void(std::FILE* stream, int error)> handler) {
    failureHandler = std::move(handler);
}
