#include "app/ListViewSelection.h"

#include <QItemSelectionModel>
#include <QTreeView>
#include <algorithm>

namespace {

constexpr auto kSelectWholeRow = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;

}  // namespace

int ListViewSelection::selectedRow() const {
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? 0 : rows.first();
}

QList<int> ListViewSelection::selectedRows() const {
    QList<int> rows;
    // Ranges, not indexes: Ctrl+A on a long list is one range.
    for (const QItemSelectionRange& range : view_.selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.append(row + 1);
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int ListViewSelection::currentRow() const {
    const QModelIndex current = view_.selectionModel()->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void ListViewSelection::selectRows(const QList<int>& rows, int current) {
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    QItemSelection selection;
    // One range for each run of neighbours.
    for (qsizetype first = 0; first < sorted.size();) {
        qsizetype last = first;
        while (last + 1 < sorted.size() && sorted[last + 1] <= sorted[last] + 1) {
            ++last;
        }
        const QModelIndex top = view_.model()->index(sorted[first] - 1, 0);
        const QModelIndex bottom = view_.model()->index(sorted[last] - 1, 0);
        if (top.isValid() && bottom.isValid()) {
            selection.select(top, bottom);
        }
        first = last + 1;
    }
    const QModelIndex currentIndex = view_.model()->index(current - 1, 0);
    if (currentIndex.isValid()) {
        view_.selectionModel()->setCurrentIndex(currentIndex, QItemSelectionModel::NoUpdate);
        view_.scrollTo(currentIndex);
    }
    view_.selectionModel()->select(selection, kSelectWholeRow);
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
