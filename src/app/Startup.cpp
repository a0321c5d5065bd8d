#include "app/Startup.h"

#include <csignal>

#include <QtGlobal>
#include <cstdio>

namespace Startup {

bool displayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int reportNoDisplay() {
    std::fputs(
        "Tonvale Software needs a graphical desktop, but no display was found "
        "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "Start it from a desktop session, or over SSH with X forwarding (ssh -X).\n",
        stderr);
    return 1;
}

void restoreChildSignal() {
    std::signal(SIGCHLD, SIG_DFL);
}

}  // namespace Startup
