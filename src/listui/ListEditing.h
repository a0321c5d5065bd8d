#pragma once

#include <Qt>

class BusyState;
class FileList;
class RowSelection;

// Taking files out of the list: the selected rows by the Delete key, the clicked row by a
// double-click, every row by "Clear List". None of them acts while the program is busy (the
// hourglass shows), and none asks or reports: the list is the whole record of the work, so a busy
// walk or run must not lose rows under its feet, and a plain edit needs no confirmation.
namespace ListEditing {

// The Delete key removes the selected rows, with any modifier; every other key does nothing.
void ListView1_KeyDown(FileList& list, RowSelection& selection, const BusyState& busy, int key,
                       Qt::KeyboardModifiers shift);
void ListView1_DblClick(FileList& list, RowSelection& selection, const BusyState& busy);
// The list got the focus other than by a click: with no row selected, its current row (the
// first one, the first time) is selected, so a screen reader hears it and Delete, Alt+Up or the
// Menu key act on it at once.
void ListView1_GotFocus(const FileList& list, RowSelection& selection, Qt::FocusReason reason);
// "Clear List", under the standard error trap.
void PushButton4_Click(FileList& list, const BusyState& busy);

// Removes the selected rows unless the window is busy, the list is empty or no row is selected.
// The row that takes the first one's place becomes the selected one.
void RemoveSelectedRows(FileList& list, RowSelection& selection, const BusyState& busy);

}  // namespace ListEditing
