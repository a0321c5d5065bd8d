#pragma once

#include <QString>

#include "conversion/ExistingResults.h"

// The extension of every result.
inline const QString kResultExtension = QStringLiteral(".aif");

// The output choice of the window as a run reads it for each file.
struct OutputChoice {
    bool folderOption = false;    // "Save results to this folder:"
    bool besideOption = false;    // "Save results in folder of original file"
    QString folderText;           // the chosen folder, as typed
    bool keepSubFolders = false;  // "Keep sub-folders", which counts only with the chosen folder
    ExistingResults existing = ExistingResults::Replace;  // "If a result exists:"
};

// The folders between a row's root and its source file ("Artist A/Album 1" for
// "<root>/Artist A/Album 1/01 Intro.wav"); empty for a file directly in its root, a row
// without a root, or a source that does not lie below its root.
QString SubFolderOf(const QString& source, const QString& root);

// Where the AIFF of a source file goes: "<folder>/<name without extension>.aif", the folder
// being the chosen one or the source's own. With "Keep sub-folders", a row found under a root
// keeps its folders below the root inside the chosen folder. Separators are not yet collapsed.
// Empty when neither option is selected.
QString OutputPathFor(const QString& source, const QString& root, const OutputChoice& choice);
