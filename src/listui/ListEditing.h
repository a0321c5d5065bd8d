#pragma once

#include <Qt>

class BusyState;
class FileList;
class RowSelection;

// Taking files out of the list: the selected row by the Delete key or a double-click, every row
// by "Clear List". None of them acts while the program is busy (the hourglass shows), and none asks
// or reports: the list is the whole record of the work, so a busy walk or run must not lose rows
// under its feet, and a plain edit needs no confirmation.
namespace ListEditing {

// The Delete key removes the selected row, with any modifier; every other key does nothing.
void ListView1_KeyDown(FileList& list, RowSelection& selection, const BusyState& busy, int key,
                       Qt::KeyboardModifiers shift);
void ListView1_DblClick(FileList& list, RowSelection& selection, const BusyState& busy);
// "Clear List", under the standard error trap.
void PushButton4_Click(FileList& list, const BusyState& busy);

// Removes the selected row unless the window is busy, the list is empty or no row is selected.
// The row that takes its place becomes the selected one.
void RemoveSelectedRow(FileList& list, RowSelection& selection, const BusyState& busy);

}  // namespace ListEditing
