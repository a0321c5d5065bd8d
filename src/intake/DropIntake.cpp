#include "intake/DropIntake.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "common/IntakeQueue.h"
#include "intake/AddFolder.h"
#include "intake/SkippedItems.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"

namespace {

enum class DroppedKind { File, Folder, NotRegular, Missing, Unusable };

DroppedKind KindOfDroppedPath(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native.isEmpty() || QFile::decodeName(native) != path) {
        return DroppedKind::Missing;
    }
    // A control character in a file's or a folder's name would break every line that shows it.
    if (std::any_of(path.cbegin(), path.cend(), IsControlCharacter)) {
        return DroppedKind::Unusable;
    }
    const std::optional<bool> folder = IsFolder(path);
    if (!folder) {
        return DroppedKind::Missing;
    }
    if (*folder) {
        return DroppedKind::Folder;
    }
    // A pipe, device or socket exists, but no sound can be read from it.
    return IsExistingFile(path) ? DroppedKind::File : DroppedKind::NotRegular;
}

}  // namespace

QStringList DroppedLocalPaths(const QMimeData* data, QStringList* leftOut) {
    QStringList paths;
    if (!data || !data->hasUrls()) {
        return paths;
    }
    for (QUrl url : data->urls()) {
        const QString host = url.host();
        if (!url.isLocalFile() || (!host.isEmpty() && host.compare(QLatin1String("localhost"),
                                                                   Qt::CaseInsensitive) != 0)) {
            continue;
        }
        url.setHost(QString());
        const QString path = url.toLocalFile();
        // The bytes the URL names, before any decoding into text.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!path.isEmpty() && !bytes.contains('\0') && QFile::encodeName(path) == bytes) {
            paths.append(path);
        } else if (leftOut && !bytes.isEmpty()) {
            leftOut->append(ShownPath(bytes));
        }
    }
    return paths;
}

QStringList AddDroppedPaths(RowSink& rows, const QStringList& paths, SkippedItems& skipped,
                            const QString& folderPattern) {
    QStringList notAdded;
    for (const QString& path : paths) {
        if (rows.stopRequested()) {
            break;
        }
        // A drop has no error report of its own and must never end the program: a path whose
        // examination fails is told with the reason, the rows added so far stay, and the next
        // path is taken.
        try {
            switch (KindOfDroppedPath(path)) {
                case DroppedKind::Folder:
                    AddFolderTreeFiles(rows, skipped, path, folderPattern);
                    break;
                case DroppedKind::File:
                    rows.addRow(path, QString());
                    break;
                case DroppedKind::NotRegular:
                    notAdded.append(path + QStringLiteral(": not a regular file"));
                    break;
                case DroppedKind::Unusable:
                    skipped.unusablePaths.append(path);
                    break;
                case DroppedKind::Missing:
                    notAdded.append(path +
                                    QStringLiteral(": no file or folder of that name was found"));
                    break;
            }
        } catch (const std::exception& failure) {
            skipped.failedPaths.append(path + QStringLiteral(" (") +
                                       QString::fromUtf8(failure.what()) + QLatin1Char(')'));
        }
    }
    return notAdded;
}

void QueueDroppedPaths(IntakeQueue& queue, const QStringList& paths, DropReport tell,
                       const QString& folderPattern) {
    struct Outcome {
        QStringList notAdded;
        SkippedItems skipped;
    };
    // Written by the worker, read once it has ended.
    auto outcome = std::make_shared<Outcome>();
    queue.enqueue(
        {[paths, outcome, folderPattern](RowSink& rows) {
             outcome->notAdded = AddDroppedPaths(rows, paths, outcome->skipped, folderPattern);
         },
         {},
         [outcome, tell = std::move(tell)] { tell(outcome->notAdded, outcome->skipped); }});
}
