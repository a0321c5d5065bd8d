#include "listui/RowReordering.h"

#include <QCursor>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "common/FileList.h"
#include "common/FileListModel.h"
#include "common/RowSelection.h"

RowReordering::RowReordering(FileList& list, RowSelection& selection, QWidget& pointerOwner,
                             QString imageFolder)
    : screenCursorPosition([] { return QCursor::pos(); }),
      list_(list),
      selection_(selection),
      pointerOwner_(pointerOwner),
      imageFolder_(std::move(imageFolder)) {}

void RowReordering::ListView1_ItemClick() {
    showDragPointer();
    const int selected = selection_.selectedRow();
    DraggedRow = selected > 0 ? QPersistentModelIndex(list_.model().index(selected - 1))
                              : QPersistentModelIndex();
}

void RowReordering::ListView1_MouseDown() {
    Dragging = true;
}

void RowReordering::ListView1_MouseMove(const QPoint& position) {
    if (!Dragging) {
        return;
    }
    const int underNumber = selection_.rowAt(position);
    if (underNumber == 0 || !DraggedRow.isValid()) {
        return;
    }
    const int draggedNumber = DraggedRow.row() + 1;
    if (list_.fileRow(draggedNumber) == list_.fileRow(underNumber)) {
        return;
    }
    // Whole rows change places: each path keeps the folder it was found under.
    list_.swapRows(draggedNumber, underNumber);
    // Only the screen heights may scroll the list here, not the selection.
    selection_.selectRowInPlace(underNumber);
    DraggedRow = list_.model().index(underNumber - 1);
    scrollNearScreenEdges(underNumber);
}

void RowReordering::ListView1_MouseUp() {
    Dragging = false;
    pointerOwner_.setCursor(Qt::ArrowCursor);
}

bool RowReordering::canMoveSelectedRow(int step) const {
    const int selected = selection_.selectedRow();
    const int target = selected + step;
    return selected > 0 && target >= 1 && target <= list_.rowCount();
}

void RowReordering::moveSelectedRow(int step) {
    if (!canMoveSelectedRow(step)) {
        return;
    }
    const int selected = selection_.selectedRow();
    const int target = selected + step;
    list_.swapRows(selected, target);
    selection_.selectRow(target);
    // A dragged row keeps designating the row that holds its text.
    if (DraggedRow.isValid()) {
        if (DraggedRow.row() == selected - 1) {
            DraggedRow = list_.model().index(target - 1);
        } else if (DraggedRow.row() == target - 1) {
            DraggedRow = list_.model().index(selected - 1);
        }
    }
}

void RowReordering::showDragPointer() {
    // Read at every row click, so a file put beside the program later is picked up.
    const QPixmap image(QDir(imageFolder_).filePath(QStringLiteral("drag.ico")));
    pointerOwner_.setCursor(image.isNull() ? QCursor(Qt::ClosedHandCursor) : QCursor(image));
}

void RowReordering::scrollNearScreenEdges(int row) {
    const int y = screenCursorPosition().y();
    int visible = 0;
    if (y < kScrollUpBelow) {
        if (row > 1) {
            visible = row - 1;
        }
    } else if (y > kScrollDownAbove) {
        if (row < list_.rowCount()) {
            visible = row + 1;
        }
    }
    if (visible > 0) {
        selection_.showRow(visible);
    }
}
