#pragma once

#include <Qt>

class Form1;

// Taking files out of the list: the selected row by the Delete key or a double-click, every row
// by "Clear List". None of them acts while the window shows the hourglass, and none asks or
// reports: the list is the whole record of the work, so a busy walk or run must not lose rows
// under its feet, and a plain edit needs no confirmation.
namespace ListEditing {

// The Delete key removes the selected row, with any modifier; every other key does nothing.
void ListView1_KeyDown(Form1& form, int key, Qt::KeyboardModifiers shift);
void ListView1_DblClick(Form1& form);
// "Clear List", under the standard error trap.
void PushButton4_Click(Form1& form);

// Removes the selected row unless the window is busy, the list is empty or no row is selected.
// Selects no other row.
void RemoveSelectedRow(Form1& form);

}  // namespace ListEditing
