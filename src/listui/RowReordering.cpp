#include "listui/RowReordering.h"

#include <QCursor>
#include <QDir>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QTreeView>

#include "common/FileList.h"
#include "common/FileListModel.h"
#include "core/Product.h"

RowReordering::RowReordering(FileList& list)
    : screenCursorPosition([] { return QCursor::pos(); }), list_(list) {}

void RowReordering::ListView1_ItemClick() {
    showDragPointer();
    // Holding the button on a row and moving belongs to the reordering, never to a drag of the
    // row out of the list. Dropping files onto the list is a separate switch and stays on.
    list_.view()->setDragEnabled(false);
    const int selected = list_.selectedRow();
    DraggedRow = selected > 0 ? QPersistentModelIndex(list_.model()->index(selected - 1))
                              : QPersistentModelIndex();
}

void RowReordering::ListView1_MouseDown() {
    Dragging = true;
}

void RowReordering::ListView1_MouseMove(const QPoint& position) {
    if (!Dragging) {
        return;
    }
    const QModelIndex under = rowAt(position);
    if (!under.isValid() || !DraggedRow.isValid()) {
        return;
    }
    const int draggedNumber = DraggedRow.row() + 1;
    const int underNumber = under.row() + 1;
    if (list_.fileRow(draggedNumber) == list_.fileRow(underNumber)) {
        return;
    }
    // Whole rows change places: each path keeps the folder it was found under.
    list_.swapRows(draggedNumber, underNumber);
    selectRowWithoutScrolling(under);
    DraggedRow = under;
    scrollNearScreenEdges(underNumber);
}

void RowReordering::ListView1_MouseUp() {
    Dragging = false;
    list_.view()->setCursor(Qt::ArrowCursor);
}

bool RowReordering::canMoveSelectedRow(int step) const {
    const int selected = list_.selectedRow();
    const int target = selected + step;
    return selected > 0 && target >= 1 && target <= list_.rowCount();
}

void RowReordering::moveSelectedRow(int step) {
    if (!canMoveSelectedRow(step)) {
        return;
    }
    const int selected = list_.selectedRow();
    const int target = selected + step;
    list_.swapRows(selected, target);
    list_.selectRow(target);
    // A dragged row keeps designating the row that holds its text.
    if (DraggedRow.isValid()) {
        if (DraggedRow.row() == selected - 1) {
            DraggedRow = list_.model()->index(target - 1);
        } else if (DraggedRow.row() == target - 1) {
            DraggedRow = list_.model()->index(selected - 1);
        }
    }
}

QModelIndex RowReordering::rowAt(const QPoint& position) const {
    // The list keeps sending movements while the button is held outside it, and the view maps
    // a point above or below its visible rows to rows scrolled out of sight; a pointer there is
    // over no row.
    QTreeView* view = list_.view();
    if (!view->viewport()->rect().contains(position)) {
        return {};
    }
    return view->indexAt(position);
}

void RowReordering::showDragPointer() {
    // Read at every row click, so a file put beside the program later is picked up.
    const QPixmap image(QDir(Product::programFolder()).filePath(QStringLiteral("drag.ico")));
    list_.view()->setCursor(image.isNull() ? QCursor(Qt::ClosedHandCursor) : QCursor(image));
}

void RowReordering::selectRowWithoutScrolling(const QModelIndex& row) {
    // The row under the pointer becomes the selected and current row. The view would scroll a
    // partly shown current row into view; only the screen heights may scroll the list here.
    QTreeView* view = list_.view();
    const bool autoScroll = view->hasAutoScroll();
    view->setAutoScroll(false);
    view->selectionModel()->setCurrentIndex(
        row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->setAutoScroll(autoScroll);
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
        list_.view()->scrollTo(list_.model()->index(visible - 1), QAbstractItemView::EnsureVisible);
    }
}
