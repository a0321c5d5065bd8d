#pragma once

#include <QString>
#include <QStringList>

// The paths a script lists for --files-from: one a line, or each ended by a NUL (find -print0),
// which lets a name hold a line's end. Empty entries are no paths.
struct PathList {
    QStringList paths;
    QStringList unreadable;  // entries whose bytes are no text (not valid UTF-8)
    QString problem;         // why the list could not be read; empty when it was
};

// Reads the list in file, or standard input for "-".
PathList ReadPathList(const QString& file, bool nullSeparated);
