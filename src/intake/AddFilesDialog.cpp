#include "intake/AddFilesDialog.h"

#include "common/FileList.h"
#include "paths/PathHelpers.h"
#include "shell/Dialogs.h"
#include "shell/ErrorTrap.h"

void AddFilesByDialog(FileList& list, QWidget* owner) {
    const ErrorTrap trap(TrapId::form1("PushButton1_Click"));
    QStringList picked;
    trap(100, [&] {
        picked = dialogs().openFiles(
            owner, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"),
            QStringLiteral("WAV File (*.wav)"));
    });
    if (picked.isEmpty()) {
        return;
    }
    if (picked.size() == 1) {
        trap(102, [&] { list.AppendFileRow(picked.first()); });
        return;
    }
    for (const QString& path : picked) {
        trap(104, [&] { list.AppendFileRow(CollapseDoubleBackslashes(path)); });
    }
}
