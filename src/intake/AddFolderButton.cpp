/*
 * Asks for an extension, then a folder, and saves each answer as the next default. It then queues
 * a walk of the folder's tree whose skipped items are told once the walk ends. Each step runs
 * under the same trap id with its own number.
 */
#include "intake/AddFolderButton.h"

#include <memory>

#include "common/IntakeQueue.h"
#include "intake/AddFolder.h"
#include "intake/SkippedItems.h"
#include "settings/Settings.h"
#include "shell/Dialogs.h"
#include "shell/ErrorTrap.h"
#include "shell/FolderPicker.h"

void AddAllFilesInFolder(IntakeQueue& queue, QWidget* owner) {
    const ErrorTrap trap(TrapId::form1("PushButton3_Click"));
    QString extension;
    trap(100, [&] { extension = Settings::read(Settings::kExtension); });
    QString answer;
    trap(102, [&] {
        answer = InputBox(QStringLiteral("Enter file extension to load:\r\r(* for all files, txt "
                                         "for all txt files, doc for all doc files, etc.)"),
                          extension);
    });
    // An empty answer ends here, with nothing saved or queued.
    if (answer.isEmpty()) {
        return;
    }
    trap(104, [&] { Settings::write(Settings::kExtension, answer); });
    QString lastFolder;
    trap(106, [&] { lastFolder = Settings::read(Settings::kLastFolder); });
    QString chosen;
    trap(108, [&] { chosen = BrowseForFolder(owner, kSelectFolderPrompt, lastFolder); });
    // The extension is already saved at this point; only the folder is not.
    if (chosen.isEmpty()) {
        return;
    }
    trap(110, [&] { Settings::write(Settings::kLastFolder, chosen); });
    // The walk runs on the worker under the hourglass, after any walk asked for before it; what
    // it left out is told once, at its end.
    auto skipped = std::make_shared<SkippedItems>();
    const QString pattern = QStringLiteral("*.") + answer;  // "*" gives "*.*": every file
    trap(114, [&] {
        // The shared skipped record outlives this function: the walk fills it on the worker, and
        // the last part reads it once the walk is done.
        queue.enqueue({[skipped, chosen, pattern](RowSink& rows) {
                           AddFolderTreeFiles(rows, *skipped, chosen, pattern);
                       },
                       {},
                       [skipped] {
                           // A fresh trap is built here because the one above is gone by the time
                           // the walk ends.
                           ErrorTrap(TrapId::form1("PushButton3_Click"))(
                               118, [&] { TellSkippedItems(*skipped); });
                       }});
    });
}
