#include "app/FileDrops.h"

#include <QDropEvent>
#include <QMimeData>

#include "intake/DropIntake.h"
#include "intake/SkippedItems.h"

namespace {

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

void AnswerFileDrag(QDragMoveEvent* event) {
    if (DroppedLocalPaths(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    AcceptAsCopy(event);
}

void TakeFileDrop(IntakeQueue& queue, QDropEvent* event) {
    QStringList leftOut;
    const QStringList paths = DroppedLocalPaths(event->mimeData(), &leftOut);
    if (paths.isEmpty()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    AcceptAsCopy(event);
    // The walk runs on the worker, so the file manager that started the drag is not kept
    // waiting while a large folder is read; what it left out is told in one box at its end.
    QueueDroppedPaths(queue, paths, [leftOut](const QStringList& notAdded, SkippedItems skipped) {
        skipped.unusablePaths = leftOut + notAdded + skipped.unusablePaths;
        TellSkippedItems(skipped);
    });
}
