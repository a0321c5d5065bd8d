#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// The list's rows as the user sees and picks them: which ones are selected, and where each one
// is shown. The window's list view answers; list editing, reordering and the list's menu work
// through this and the list's data, never through the view itself. Rows are numbered from 1
// as in the list; 0 stands for no row. Points and rectangles are in the list's viewport.
class RowSelection {
public:
    virtual ~RowSelection() = default;

    // The number of the first selected row, 0 when none is selected.
    virtual int selectedRow() const = 0;
    // Every selected row, first to last.
    virtual QList<int> selectedRows() const = 0;
    // The row the keys act from (the last one clicked or moved to), 0 for none.
    virtual int currentRow() const = 0;
    // Selects these rows alone, with current as the current row scrolled into view.
    virtual void selectRows(const QList<int>& rows, int current) = 0;
    // Makes the row the selected and current one, scrolled into view; 0 clears the selection.
    virtual void selectRow(int row) = 0;
    // The same without any scrolling, even for a row that is only partly shown.
    virtual void selectRowInPlace(int row) = 0;
    // The row shown at a point, 0 when the point is on none or outside the viewport.
    virtual int rowAt(const QPoint& position) const = 0;
    // Where the row is shown; an invalid rectangle for no row.
    virtual QRect rowRect(int row) const = 0;
    // Scrolls just far enough to show the row whole.
    virtual void showRow(int row) = 0;
};
