#pragma once

#include <QString>
#include <QStringList>

// The sub-folders a run makes in the output folder as each file's turn comes. Only folders
// below the output folder are made, never the output folder itself; those the run made and
// that its failed files left empty are removed again at its end.
class ResultFolders {
public:
    // Makes whatever is missing of resultFolder below outputFolder, each folder with the mode a
    // new folder normally gets. Returns the empty text, or why the file cannot have its folder.
    // A resultFolder that does not lie below outputFolder is left as it is.
    QString make(const QString& outputFolder, const QString& resultFolder);
    // The folders made that hold folder or are folder, the deepest first.
    QStringList madeAbove(const QString& folder) const;
    // Removes the folders made that are empty, the deepest first, and forgets them all.
    void removeEmpty();

private:
    QStringList made_;  // in the order they were made: each after the folder holding it
};
