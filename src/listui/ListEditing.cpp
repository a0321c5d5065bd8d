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
        RemoveSelectedRow(list, selection, busy);
    }
}

void ListView1_DblClick(FileList& list, RowSelection& selection, const BusyState& busy) {
    RemoveSelectedRow(list, selection, busy);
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

void RemoveSelectedRow(FileList& list, RowSelection& selection, const BusyState& busy) {
    if (busy.isBusy()) {
        return;
    }
    const int removed = selection.selectedRow();
    if (list.rowCount() == 0 || removed == 0) {
        return;
    }
    list.removeRow(removed);
    // The row that moved into the removed one's place (or the new last row) is selected and
    // current, so Delete can go on down the list.
    selection.selectRow(std::min(removed, list.rowCount()));
}

}  // namespace ListEditing
