/*
 * Makes the missing levels of a result folder below the output folder one at a time and records
 * each folder this object made in made_, in the order made, also noting it in the result journal.
 * madeAbove and removeEmpty both walk made_ backwards, so deeper folders come before the folders
 * holding them.
 */
#include "conversion/ResultFolders.h"

#include <cerrno>

#include "conversion/ResultJournal.h"
#include "conversion/TemporaryResult.h"
#include "core/AppError.h"
#include "paths/PathHelpers.h"

QString ResultFolders::make(const QString& outputFolder, const QString& resultFolder) {
    const QString base = WithoutTrailingSeparators(outputFolder);
    const QString target = WithoutTrailingSeparators(resultFolder);
    const QString prefix = WithTrailingSeparator(base);
    // Nothing is made for the output folder itself or for a path outside it; the trailing
    // separator keeps "/out" from counting "/outer/x" as below it.
    if (target == base || !target.startsWith(prefix)) {
        return {};
    }
    // A folder the user chose that went away is not made again under its old name.
    if (!IsFolder(base).value_or(false)) {
        return kOutputFolderGone;
    }
    QString folder = base;
    for (const QString& name : target.mid(prefix.size()).split(kSep, Qt::SkipEmptyParts)) {
        folder = WithTrailingSeparator(folder) + name;
        if (IsFolder(folder).value_or(false)) {
            continue;
        }
        const int error = MakeFolder(folder);
        if (error == 0) {
            made_.append(folder);
            // Noted at once, so that a crash before the run's end still leaves the folder for the
            // next start to remove.
            ResultJournal::noteFolder(folder);
        } else if (error != EEXIST || !IsFolder(folder).value_or(false)) {
            // Another file in the folder's place, missing rights, a full disk: the system says.
            return QStringLiteral("the folder %1 could not be made: %2")
                .arg(folder, SystemMessage(error));
        }
    }
    return {};
}

QStringList ResultFolders::madeAbove(const QString& folder) const {
    const QString inside = WithTrailingSeparator(WithoutTrailingSeparators(folder));
    QStringList found;
    for (auto made = made_.crbegin(); made != made_.crend(); ++made) {
        // The trailing separator keeps a made "/out/a" from matching a folder "/out/ab".
        if (inside.startsWith(WithTrailingSeparator(*made))) {
            found.append(*made);
        }
    }
    return found;
}

void ResultFolders::removeEmpty() {
    // Backwards, so each child is removed before its parent is tried.
    for (auto folder = made_.crbegin(); folder != made_.crend(); ++folder) {
        RemoveEmptyFolder(*folder);
    }
    made_.clear();
}
