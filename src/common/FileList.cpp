/*
 * Maps the list's row numbers, which start at 1, onto the model's rows, which start at 0, and
 * hands each edit to the model, which stores the rows and tells the views.
 */
#include "common/FileList.h"

#include <algorithm>

#include "common/FileListModel.h"

FileList::FileList(FileListModel& model) : model_(model) {}

void FileList::AppendFileRow(const QString& path, const QString& root) {
    model_.appendRows({FileRow{path, root}});
}

void FileList::AppendFileRows(const QStringList& paths) {
    QList<FileRow> rows;
    rows.reserve(paths.size());
    for (const QString& path : paths) {
        rows.append(FileRow{path, {}});
    }
    model_.appendRows(rows);
}

void FileList::AppendFileRows(const QList<FileRow>& rows) {
    model_.appendRows(rows);
}

int FileList::rowCount() const {
    return model_.rowCount();
}

QString FileList::rowPath(int row) const {
    // A row outside the list gives an invalid index, so its path reads as empty.
    return model_.data(model_.index(row - 1), Qt::DisplayRole).toString();
}

void FileList::setRowPath(int row, const QString& path) {
    model_.setData(model_.index(row - 1), path);
}

FileRow FileList::fileRow(int row) const {
    // A number out of range gives an empty row rather than failing.
    return row >= 1 && row <= rowCount() ? model_.rows().at(row - 1) : FileRow();
}

const QList<FileRow>& FileList::rows() const {
    return model_.rows();
}

void FileList::swapRows(int first, int second) {
    model_.swapRows(first - 1, second - 1);
}

void FileList::removeRow(int row) {
    if (row >= 1 && row <= rowCount()) {
        model_.removeRows(row - 1, 1);
    }
}

void FileList::removeRows(QList<int> rows) {
    // Sorting and dropping duplicates lets neighbours be found as runs: {7,2,3,5,3} becomes
    // {2,3,5,7} and is removed as 7, then 5, then 2 to 3 in one call.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the end, so the numbers of the rows still to go stay as they are.
    int last = static_cast<int>(rows.size()) - 1;
    while (last >= 0) {
        int first = last;
        while (first > 0 && rows[first - 1] == rows[first] - 1) {
            --first;
        }
        const int from = rows[first];
        // A run that reaches outside the list is skipped whole.
        if (from >= 1 && rows[last] <= rowCount()) {
            model_.removeRows(from - 1, rows[last] - from + 1);
        }
        last = first - 1;
    }
}

void FileList::arrange(const QList<int>& order) {
    QList<int> fromZero;
    fromZero.reserve(order.size());
    for (const int row : order) {
        fromZero.append(row - 1);
    }
    model_.arrange(fromZero);
}

void FileList::clear() {
    // Clearing is a model reset, not a removal of rows.
    model_.setRows({});
}
