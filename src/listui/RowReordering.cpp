/*
 * Reorders the file list by mouse and by command, counting rows from 1 while DraggedRow holds a
 * model index one lower. A row click or a press on a multi-row selection starts a drag. Each
 * movement then swaps the dragged row with the one under the pointer or shifts the whole
 * selection, and the release ends the drag and restores the arrow pointer. Keyboard, menu and
 * block moves all reach the list through FileList::swapRows or FileList::arrange.
 */
#include "listui/RowReordering.h"

#include <QCursor>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <numeric>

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
    // With no selected row DraggedRow becomes invalid, so movements change nothing.
    const int selected = selection_.selectedRow();
    DraggedRow = selected > 0 ? QPersistentModelIndex(list_.model().index(selected - 1))
                              : QPersistentModelIndex();
}

void RowReordering::ListView1_MouseDown() {
    Dragging = true;
}

bool RowReordering::pressOnSelection(int row) {
    blockDrag_ = false;
    const QList<int> selected = selection_.selectedRows();
    // Row 0 is a press on no row; an unselected row or a lone selection is left to the list.
    if (row == 0 || selected.size() < 2 || !selected.contains(row)) {
        return false;
    }
    blockDrag_ = true;
    blockMoved_ = false;
    Dragging = true;
    showDragPointer();
    DraggedRow = QPersistentModelIndex(list_.model().index(row - 1));
    return true;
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
    if (blockDrag_) {
        // The block follows the pressed row; the selection and the pressed row follow their
        // files.
        if (underNumber != draggedNumber) {
            // moveSelectionBy clamps the difference, so at a list end the block stops and the
            // pressed row can lag behind the pointer.
            moveSelectionBy(underNumber - draggedNumber);
            blockMoved_ = true;
            scrollNearScreenEdges(DraggedRow.row() + 1);
        }
        return;
    }
    // The same answer for both rows, which includes the pointer still over the dragged row, leaves
    // the order as it is.
    if (list_.fileRow(draggedNumber) == list_.fileRow(underNumber)) {
        return;
    }
    // Whole rows change places: each path keeps the folder it was found under.
    list_.swapRows(draggedNumber, underNumber);
    // Only the screen heights may scroll the list here, not the selection.
    selection_.selectRowInPlace(underNumber);
    // The dragged file now sits in the row under the pointer, so the drag goes on from there.
    DraggedRow = list_.model().index(underNumber - 1);
    scrollNearScreenEdges(underNumber);
}

void RowReordering::ListView1_MouseUp() {
    // A press on a selection that never moved was a click: the pressed row alone becomes the
    // selection, as the list would have made it on the press.
    if (blockDrag_ && !blockMoved_ && DraggedRow.isValid()) {
        selection_.selectRow(DraggedRow.row() + 1);
    }
    blockDrag_ = false;
    Dragging = false;
    pointerOwner_.setCursor(Qt::ArrowCursor);
}

bool RowReordering::canMoveSelectedRows(int step) const {
    const QList<int> selected = selection_.selectedRows();
    if (selected.isEmpty()) {
        return false;
    }
    return step < 0 ? selected.first() > 1 : selected.last() < list_.rowCount();
}

void RowReordering::moveSelectedRows(int step) {
    if (canMoveSelectedRows(step)) {
        moveSelectionBy(step < 0 ? -1 : 1);
        selection_.showRow(selection_.currentRow());
    }
}

void RowReordering::moveSelectionBy(int steps) {
    const QList<int> selected = selection_.selectedRows();
    const int count = list_.rowCount();
    if (selected.isEmpty() || steps == 0) {
        return;
    }
    // No further than the first (last) selected row can go.
    steps = steps < 0 ? std::max(steps, 1 - selected.first())
                      : std::min(steps, count - selected.last());
    if (steps == 0) {
        return;
    }
    // Each step takes every selected row past its neighbour, nearest the end first; rows
    // already at the end stay. The order holds row numbers; which places hold selected rows
    // moves with them.
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 1);
    QList<bool> placeChosen(count, false);
    for (const int row : selected) {
        placeChosen[row - 1] = true;
    }
    const int toward = steps < 0 ? -1 : 1;
    for (int step = 0; step < std::abs(steps); ++step) {
        // One pass moves each run of selected rows by one place, starting at the end they move
        // toward, so a run's leading row frees the place the next one takes; five rows with 2 and
        // 4 selected, one step up, give the order 2, 1, 4, 3, 5.
        for (int i = 0; i + 1 < count; ++i) {
            const int place = toward < 0 ? i + 1 : count - 2 - i;
            const int neighbour = place + toward;
            if (placeChosen[place] && !placeChosen[neighbour]) {
                std::swap(order[place], order[neighbour]);
                std::swap(placeChosen[place], placeChosen[neighbour]);
            }
        }
    }
    list_.arrange(order);
}

void RowReordering::moveSelectedRowsToTop() {
    gatherSelection(true);
}

void RowReordering::moveSelectedRowsToBottom() {
    gatherSelection(false);
}

void RowReordering::gatherSelection(bool atTop) {
    const QList<int> selected = selection_.selectedRows();
    if (selected.isEmpty()) {
        return;
    }
    const int count = list_.rowCount();
    QList<bool> chosen(count + 1, false);
    for (const int row : selected) {
        chosen[row] = true;
    }
    QList<int> others;
    for (int row = 1; row <= count; ++row) {
        if (!chosen[row]) {
            others.append(row);
        }
    }
    // For example, five rows with 2 and 4 selected give 2, 4, 1, 3, 5 to the top and 1, 3, 5, 2, 4
    // to the bottom.
    list_.arrange(atTop ? selected + others : others + selected);
    selection_.showRow(atTop ? 1 : count);
}

void RowReordering::showDragPointer() {
    // Read at every row click, so a file put beside the program later is picked up.
    const QPixmap image(QDir(imageFolder_).filePath(QStringLiteral("drag.ico")));
    // A missing or unreadable image gives a null pixmap, and then the closed hand shows instead.
    pointerOwner_.setCursor(image.isNull() ? QCursor(Qt::ClosedHandCursor) : QCursor(image));
}

void RowReordering::scrollNearScreenEdges(int row) {
    const int y = screenCursorPosition().y();
    int visible = 0;
    // High on the screen the row before is brought into view, low on it the row after, unless the
    // row is already the first or the last; between the two heights nothing scrolls.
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
