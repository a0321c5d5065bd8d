/*
 * Forwards the folder choice unchanged to the installed dialogs.
 */
#include "shell/FolderPicker.h"

#include "shell/Dialogs.h"

QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder) {
    return dialogs().browseForFolder(owner, prompt, startFolder);
}
