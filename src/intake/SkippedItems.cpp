/*
 * Turns what a walk or a drop left out into one information box: a count for each kind, then the
 * paths, made printable.
 */
#include "intake/SkippedItems.h"

#include <QFile>

#include "paths/PathHelpers.h"
#include "shell/BoxText.h"
#include "shell/Dialogs.h"

namespace {

// Enough paths to show where to look, few enough for the box to fit on the screen.
constexpr int kPathsShown = 10;

}  // namespace

QString ShownPath(const QByteArray& nativePath) {
    // Native bytes are decoded the way file system names are, then cleaned like text.
    return ShownPath(QFile::decodeName(nativePath));
}

QString ShownPath(const QString& path) {
    QString shown = path;
    // Each control character becomes U+FFFD one for one, so the length stays the same.
    for (QChar& character : shown) {
        if (IsControlCharacter(character)) {
            character = QChar::ReplacementCharacter;
        }
    }
    return shown;
}

QString SkippedItemsText(const SkippedItems& skipped) {
    QString text = QStringLiteral("Not everything could be added to the list.\r\n");
    // Only kinds that have entries get a line.
    if (!skipped.unreadableFolders.isEmpty()) {
        text += QStringLiteral("\r\nFolders that could not be read: %1")
                    .arg(skipped.unreadableFolders.size());
    }
    if (!skipped.unusablePaths.isEmpty()) {
        text += QStringLiteral(
                    "\r\nNames left out, as they hold characters that cannot be used or name "
                    "nothing that exists: %1")
                    .arg(skipped.unusablePaths.size());
    }
    if (!skipped.failedPaths.isEmpty()) {
        text += QStringLiteral("\r\nPaths that could not be examined: %1")
                    .arg(skipped.failedPaths.size());
    }
    QStringList paths;
    // Paths appear by kind, in the same order as the counts, and LinesForBox gets the whole list
    // with kPathsShown as its limit.
    for (const QString& path :
         skipped.unreadableFolders + skipped.unusablePaths + skipped.failedPaths) {
        paths.append(ShownPath(path));
    }
    return text + QStringLiteral("\r\n") + LinesForBox(paths, kPathsShown);
}

void TellSkippedItems(const SkippedItems& skipped) {
    if (!skipped.isEmpty()) {
        MsgBox(SkippedItemsText(skipped), MsgButtons::Ok, MsgIcon::Information);
    }
}
