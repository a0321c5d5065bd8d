#include "listui/ListEditing.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include "common/BusyState.h"
#include "common/FileList.h"
#include "shell/ErrorTrap.h"

namespace ListEditing {

void ListView1_KeyDown(FileList& list, const BusyState& busy, int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Delete) {
        RemoveSelectedRow(list, busy);
    }
}

void ListView1_DblClick(FileList& list, const BusyState& busy) {
    RemoveSelectedRow(list, busy);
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

void RemoveSelectedRow(FileList& list, const BusyState& busy) {
    if (busy.isBusy()) {
        return;
    }
    if (list.rowCount() == 0 || list.selectedRow() == 0) {
        return;
    }
    list.removeSelectedRow();
    // In single selection the view selects a neighbour of a removed selected row by itself.
    // The user did not pick that row, and a second Delete must not take it away.
    list.view()->selectionModel()->clearSelection();
}

}  // namespace ListEditing
