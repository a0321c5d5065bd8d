#pragma once

#include <QKeySequence>

class Form1;
struct WindowControls;

// The window's key shortcuts, each a QAction of the window and each named in its button's
// accessible description: Ctrl+O "Add WAV File(s)", Ctrl+Shift+O "Add All WAV File(s) In
// Folder", Ctrl+Return (or Ctrl+Enter) "Start Converting", and Escape to stop a run. The
// buttons' underlined letters (Alt mnemonics) come with their captions.
namespace WindowShortcuts {

inline const QKeySequence kAddFiles{Qt::ControlModifier | Qt::Key_O};
inline const QKeySequence kAddFolder{Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_O};
inline const QKeySequence kStart{Qt::ControlModifier | Qt::Key_Return};
inline const QKeySequence kStartKeypad{Qt::ControlModifier | Qt::Key_Enter};
inline const QKeySequence kStop{Qt::Key_Escape};

void Install(Form1& form, const WindowControls& ui);

}  // namespace WindowShortcuts
