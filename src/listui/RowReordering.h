#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <functional>

class FileList;
class QWidget;
class RowSelection;

// Putting the list in another order with the mouse, which is the order of conversion. After a
// row click, holding a button in the list and moving over other rows carries the clicked file
// along: each movement exchanges the dragged row and the row under the pointer (each path with
// the folder it was found under),
// the selection follows, and the list scrolls by one row when the pointer is high or low on the
// screen. A press on one of several selected rows drags them all as a block, each keeping its
// distance to the others. Nothing here looks at the hourglass, so the order can change during a
// walk or a run.
class RowReordering {
public:
    // pointerOwner: the list's widget, which shows the drag pointer; its image is "drag.ico"
    // in imageFolder, when there is one.
    RowReordering(FileList& list, RowSelection& selection, QWidget& pointerOwner,
                  QString imageFolder);

    // Screen heights (global logical pixels) above and below which a movement scrolls. They
    // belong to the screen, not to where the window or the list lies.
    static constexpr int kScrollUpBelow = 305;
    static constexpr int kScrollDownAbove = 364;

    // A mouse button is held down in the list.
    bool Dragging = false;
    // The row that holds the dragged file. It follows its row when rows before it go,
    // and is invalid (no dragged row) once the row itself is removed or the list is cleared.
    QPersistentModelIndex DraggedRow;

    // Where the pointer is on the screen; QCursor::pos() unless a test replaces it.
    std::function<QPoint()> screenCursorPosition;

    // Row click: the drag pointer, the selected row dragged.
    void ListView1_ItemClick();
    void ListView1_MouseDown();
    // A plain press on this row, one of several selected: they are dragged together, and the
    // list must not take the press (it would select the row alone). A release without a move
    // then selects the row alone, as a click does. False for any other press.
    bool pressOnSelection(int row);
    // A movement at a position in the list's viewport.
    void ListView1_MouseMove(const QPoint& position);
    void ListView1_MouseUp();

    // The keyboard's and the menu's way: the selected rows move up (step -1) or down (step 1)
    // by one row, each past its neighbour, and the selection and the current row go with them.
    // Nothing happens without a selected row or when the first (last) row is selected.
    void moveSelectedRows(int step);
    // Whether moveSelectedRows(step) would move a row.
    bool canMoveSelectedRows(int step) const;
    // The selected rows, in their order, to the top or the bottom of the list.
    void moveSelectedRowsToTop();
    void moveSelectedRowsToBottom();

private:
    // Moves the selected rows by this many rows, as far as the list's ends allow.
    void moveSelectionBy(int steps);
    // The selected rows, in their order, before (after) all the others.
    void gatherSelection(bool atTop);
    void showDragPointer();
    void scrollNearScreenEdges(int row);

    FileList& list_;
    RowSelection& selection_;
    QWidget& pointerOwner_;
    QString imageFolder_;
    // A press on a selection: it moves as a block, and a release without a move selects the
    // pressed row alone.
    bool blockDrag_ = false;
    bool blockMoved_ = false;
};
