#include "app/ListViewSelection.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace {

constexpr auto kSelectWholeRow = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;

}  // namespace

int ListViewSelection::selectedRow() const {
    const QModelIndexList rows = view_.selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void ListViewSelection::selectRow(int row) {
    const QModelIndex index = view_.model()->index(row - 1, 0);
    if (!index.isValid()) {
        view_.selectionModel()->clearSelection();
        return;
    }
    view_.selectionModel()->setCurrentIndex(index, kSelectWholeRow);
    view_.scrollTo(index);
}

void ListViewSelection::selectRowInPlace(int row) {
    // The view scrolls a partly shown current row into view by itself; not here.
    const bool autoScroll = view_.hasAutoScroll();
    view_.setAutoScroll(false);
    view_.selectionModel()->setCurrentIndex(view_.model()->index(row - 1, 0), kSelectWholeRow);
    view_.setAutoScroll(autoScroll);
}

int ListViewSelection::rowAt(const QPoint& position) const {
    // The list keeps sending movements while the button is held outside it, and the view maps
    // a point above or below its visible rows to rows scrolled out of sight; a point there is
    // over no row.
    if (!view_.viewport()->rect().contains(position)) {
        return 0;
    }
    const QModelIndex index = view_.indexAt(position);
    return index.isValid() ? index.row() + 1 : 0;
}

QRect ListViewSelection::rowRect(int row) const {
    const QModelIndex index = view_.model()->index(row - 1, 0);
    return index.isValid() ? view_.visualRect(index) : QRect();
}

void ListViewSelection::showRow(int row) {
    const QModelIndex index = view_.model()->index(row - 1, 0);
    if (index.isValid()) {
        view_.scrollTo(index, QAbstractItemView::EnsureVisible);
    }
}
