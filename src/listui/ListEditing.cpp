#include "listui/ListEditing.h"

#include <algorithm>

#include "common/BusyState.h"
#include "common/FileList.h"
#include "common/RowSelection.h"
#include "shell/ErrorTrap.h"

namespace ListEditing {

void ListView1_KeyDown(FileList& list, RowSelection& selection, const BusyState& busy, int key,
                       Qt::KeyboardModifiers) {
    if (key == Qt::Key_Delete) {
        RemoveSelectedRows(list, selection, busy);
    }
}

void ListView1_DblClick(FileList& list, RowSelection& selection, const BusyState& busy) {
    // The double-click's press made the clicked row the current one; a selection made with
    // Ctrl or Shift before it stays in the list.
    const int clicked = selection.currentRow();
    if (busy.isBusy() || clicked == 0 || clicked > list.rowCount()) {
        return;
    }
    list.removeRow(clicked);
    selection.selectRow(std::min(clicked, list.rowCount()));
}

void ListView1_GotFocus(const FileList& list, RowSelection& selection, Qt::FocusReason reason) {
    // A click selects what it clicks; a closing menu hands the focus back to a list as it was.
    if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason || list.rowCount() == 0 ||
        !selection.selectedRows().isEmpty()) {
        return;
    }
    const int current = selection.currentRow();
    selection.selectRow(current > 0 ? current : 1);
}

void PushButton4_Click(FileList& list, const BusyState& busy) {
    const ErrorTrap trap(TrapId::form1("PushButton4_Click"));
    bool isBusy = false;
    trap(100, [&] { isBusy = busy.isBusy(); });
    if (isBusy) {
        return;
    }
    trap(102, [&] { list.clear(); });
}

void RemoveSelectedRows(FileList& list, RowSelection& selection, const BusyState& busy) {
    if (busy.isBusy()) {
        return;
    }
    const QList<int> rows = selection.selectedRows();
    if (list.rowCount() == 0 || rows.isEmpty()) {
        return;
    }
    const int removed = rows.first();
    list.removeRows(rows);
    // The row that moved into the removed one's place (or the new last row) is selected and
    // current, so Delete can go on down the list.
    selection.selectRow(std::min(removed, list.rowCount()));
}

}  // namespace ListEditing
