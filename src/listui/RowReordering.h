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
// screen. Nothing here looks at the hourglass, so the order can change during a walk or a run.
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
    // A movement at a position in the list's viewport.
    void ListView1_MouseMove(const QPoint& position);
    void ListView1_MouseUp();

    // The keyboard's and the menu's way: the selected row changes places with its neighbour
    // above (step -1) or below (step 1), and the selection and the current row go with it.
    // Nothing happens without a selected row or a neighbour on that side.
    void moveSelectedRow(int step);
    // Whether moveSelectedRow(step) would move a row.
    bool canMoveSelectedRow(int step) const;

private:
    void showDragPointer();
    void scrollNearScreenEdges(int row);

    FileList& list_;
    RowSelection& selection_;
    QWidget& pointerOwner_;
    QString imageFolder_;
};
