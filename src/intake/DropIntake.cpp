#include "intake/DropIntake.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "common/FileList.h"
#include "common/FileListModel.h"
#include "intake/AddFolder.h"
#include "intake/SkippedItems.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"

namespace {

enum class DroppedKind { File, Folder, Neither };

DroppedKind Examine(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native.isEmpty() || QFile::decodeName(native) != path) {
        return DroppedKind::Neither;
    }
    if (IsFolder(path).value_or(false)) {
        return DroppedKind::Folder;
    }
    return IsExistingFile(path) ? DroppedKind::File : DroppedKind::Neither;
}

// The drop only reads the files: answering "copy" keeps a source that was asked to move them
// from deleting them afterwards.
void AcceptAsCopy(QDropEvent* event) {
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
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

QStringList AddDroppedPaths(FileList& list, const QStringList& paths, SkippedItems& skipped) {
    QStringList notFound;
    for (const QString& path : paths) {
        try {
            switch (Examine(path)) {
                case DroppedKind::Folder:
                    AddFolderTreeFiles(list, path, QStringLiteral("*.*"), &skipped);
                    break;
                case DroppedKind::File:
                    list.AppendFileRow(path);
                    break;
                case DroppedKind::Neither:
                    notFound.append(path);
                    break;
            }
        } catch (...) {
            // A drop has no error report of its own, and must never end the program: the
            // rows added so far stay, and the next path is taken.
        }
    }
    return notFound;
}

QStringList AddDroppedPaths(FileList& list, const QStringList& paths) {
    SkippedItems skipped;
    const QStringList notFound = AddDroppedPaths(list, paths, skipped);
    TellSkippedItems(skipped);
    return notFound;
}

void AnswerFileDrag(QDragMoveEvent* event) {
    if (DroppedLocalPaths(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    AcceptAsCopy(event);
}

void TakeFileDrop(FileList& list, QDropEvent* event) {
    QStringList leftOut;
    const QStringList paths = DroppedLocalPaths(event->mimeData(), &leftOut);
    if (paths.isEmpty()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    AcceptAsCopy(event);
    // The walk runs after the drop has been answered, so the file manager that started the
    // drag is not kept waiting while a large folder is read.
    QTimer::singleShot(0, list.model(), [&list, paths, leftOut] {
        SkippedItems skipped;
        const QStringList notFound = AddDroppedPaths(list, paths, skipped);
        skipped.leftOutNames = leftOut + notFound + skipped.leftOutNames;
        TellSkippedItems(skipped);
    });
}
