#pragma once

class Form1;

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

// The main window's start-up sequence (Form_Load), run once before the window is first shown:
// skin, caption, icon, application title, hand pointer, home-page chance, sample record, the
// list's column and the output destination. A step that fails is reported under its line and
// the sequence goes on.
void RunStartup(Form1& form);
