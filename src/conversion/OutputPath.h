#pragma once

#include <QString>

// The output choice of the window as a run reads it for each file.
struct OutputChoice {
    bool folderOption = false;  // "Save results to this folder:"
    bool besideOption = false;  // "Save results in folder of original file"
    QString folderText;         // the chosen folder, as typed
};

// Where the AIFF of a source file goes: "<folder>/<name without extension>.aif", the folder
// being the chosen one or the source's own. Separators are not yet collapsed. Empty when
// neither option is selected.
QString OutputPathFor(const QString& source, const OutputChoice& choice);
