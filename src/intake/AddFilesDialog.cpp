#include "intake/AddFilesDialog.h"

#include <algorithm>

#include "common/IntakeQueue.h"
#include "intake/SkippedItems.h"
#include "paths/PathHelpers.h"
#include "shell/Dialogs.h"
#include "shell/ErrorTrap.h"

void AddFilesByDialog(IntakeQueue& queue, QWidget* owner) {
    const ErrorTrap trap(TrapId::form1("PushButton1_Click"));
    QStringList picked;
    trap(100, [&] {
        picked = dialogs().openFiles(
            owner, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"),
            QStringLiteral("WAV File (*.wav)"));
    });
    // A control character in a name would break every line that shows it: left out, and told.
    SkippedItems skipped;
    trap(106, [&] {
        for (const QString& path : std::as_const(picked)) {
            if (std::any_of(path.cbegin(), path.cend(), IsControlCharacter)) {
                skipped.unusablePaths.append(path);
            }
        }
        for (const QString& path : std::as_const(skipped.unusablePaths)) {
            picked.removeOne(path);
        }
        TellSkippedItems(skipped);
    });
    if (picked.isEmpty()) {
        return;
    }
    if (picked.size() == 1) {
        trap(102, [&] { queue.addRows(picked); });
        return;
    }
    QStringList rows;
    for (const QString& path : picked) {
        trap(104, [&] { rows.append(CollapseDoubleSeparators(path)); });
    }
    // At once, or behind the walks asked for before.
    queue.addRows(rows);
}
