#include "listui/ListEditing.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include "app/Form1.h"
#include "common/FileList.h"
#include "shell/ErrorTrap.h"

namespace ListEditing {

void ListView1_KeyDown(Form1& form, int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Delete) {
        RemoveSelectedRow(form);
    }
}

void ListView1_DblClick(Form1& form) {
    RemoveSelectedRow(form);
}

void PushButton4_Click(Form1& form) {
    const ErrorTrap trap(TrapId::form1("PushButton4_Click"));
    bool busy = false;
    trap(100, [&] { busy = form.isBusy(); });
    if (busy) {
        return;
    }
    trap(102, [&] { form.fileList().clear(); });
}

void RemoveSelectedRow(Form1& form) {
    if (form.isBusy()) {
        return;
    }
    FileList& list = form.fileList();
    if (list.rowCount() == 0 || list.selectedRow() == 0) {
        return;
    }
    list.removeSelectedRow();
    // In single selection the view selects a neighbour of a removed selected row by itself.
    // The user did not pick that row, and a second Delete must not take it away.
    list.view()->selectionModel()->clearSelection();
}

}  // namespace ListEditing
