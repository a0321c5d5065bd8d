#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a folder walk or a drop left out, gathered while it works and told once it is done.
struct SkippedItems {
    QStringList unreadableFolders;  // folders whose contents could not be read
    QStringList unusablePaths;      // paths that name something that cannot be used
    QStringList failedPaths;        // paths whose examination failed, each with the reason

    bool isEmpty() const {
        return unreadableFolders.isEmpty() && unusablePaths.isEmpty() && failedPaths.isEmpty();
    }
};

// A path as a box can show it: bytes that are not valid UTF-8 and control codes become U+FFFD,
// so every path keeps to its own line.
QString ShownPath(const QByteArray& nativePath);
QString ShownPath(const QString& path);

// The text of the box that tells what was skipped.
QString SkippedItemsText(const SkippedItems& skipped);
// One information box with that text; nothing when nothing was skipped.
void TellSkippedItems(const SkippedItems& skipped);
