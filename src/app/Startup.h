#pragma once

// Checks made before the toolkit starts.
namespace Startup {
// False when no display server can be reached (no X11 or Wayland display named and no other
// platform chosen), so the program can say so instead of aborting.
bool displayAvailable();
// Prints the plain message and returns the exit code.
int reportNoDisplay();
// Undoes an ignored SIGCHLD inherited from whatever started the program: with it, the system
// would reap each converter itself and its exit status would be lost.
void restoreChildSignal();
}  // namespace Startup
