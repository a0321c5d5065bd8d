#pragma once

#include <QString>

class QWidget;

// The prompt of every folder choice the window asks for.
inline const QString kSelectFolderPrompt = QStringLiteral("Please select folder:");

// Lets the user choose one existing folder, starting at startFolder when it exists. Returns
// the folder's full path (no trailing separator but at the root), or the empty text on cancel.
QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder);
