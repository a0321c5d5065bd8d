#include "intake/AddFolderButton.h"

#include "common/BusyState.h"
#include "intake/AddFolder.h"
#include "intake/SkippedItems.h"
#include "settings/Settings.h"
#include "shell/Dialogs.h"
#include "shell/ErrorTrap.h"
#include "shell/FolderPicker.h"

namespace {
const QString kExtensionKey = QStringLiteral("Extension");
const QString kLastFolderKey = QStringLiteral("LastFolder");
}  // namespace

void AddAllFilesInFolder(FileList& list, BusyState& busy, QWidget* owner) {
    const ErrorTrap trap(TrapId::form1("PushButton3_Click"));
    QString extension;
    trap(100, [&] { extension = Settings::read(kExtensionKey, QStringLiteral("wav")); });
    QString answer;
    trap(102, [&] {
        answer = InputBox(QStringLiteral("Enter file extension to load:\r\r(* for all files, txt "
                                         "for all txt files, doc for all doc files, etc.)"),
                          extension);
    });
    if (answer.isEmpty()) {
        return;
    }
    trap(104, [&] { Settings::write(kExtensionKey, answer); });
    QString lastFolder;
    trap(106, [&] { lastFolder = Settings::read(kLastFolderKey, QString()); });
    QString chosen;
    trap(108, [&] {
        chosen = BrowseForFolder(owner, QStringLiteral("Please select folder:"), lastFolder);
    });
    if (chosen.isEmpty()) {
        return;
    }
    trap(110, [&] { Settings::write(kLastFolderKey, chosen); });
    SkippedItems skipped;
    {
        const BusyScope hourglass(busy);
        // The answer is used as typed: "*" gives "*.*", which takes every file.
        trap(114,
             [&] { AddFolderTreeFiles(list, chosen, QStringLiteral("*.") + answer, &skipped); });
    }
    trap(118, [&] { TellSkippedItems(skipped); });
}
