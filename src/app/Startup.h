#pragma once

#include <functional>

class FileListModel;
class QCursor;
class QWidget;
struct WindowControls;
struct WindowHooks;

// Checks made before the toolkit starts.
namespace Startup {
// False when no display server can be reached (no X11 or Wayland display named and no other
// platform chosen), so the program can say so instead of aborting.
bool displayAvailable();
// Prints the plain message and returns the exit code.
int reportNoDisplay();
}  // namespace Startup

// What the start-up sequence sets up: the window, its controls and its list's rows, with what
// the window was given from outside; the hand pointer, once loaded, goes to setHandPointer.
struct StartupTarget {
    QWidget& window;
    const WindowControls& ui;
    FileListModel& listModel;
    const WindowHooks& hooks;
    std::function<void(const QCursor&)> setHandPointer;
};

// The main window's start-up sequence (Form_Load), run once before the window is first shown:
// skin, caption, icon, application title, hand pointer, home-page chance, sample record, the
// list's column and the output destination. A step that fails is reported under its line and
// the sequence goes on.
void RunStartup(const StartupTarget& target);
