#include "common/FileList.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include "common/FileListModel.h"

FileList::FileList(QTreeView* view, FileListModel* model) : view_(view), model_(model) {}

void FileList::AppendFileRow(const QString& path, const QString& root) {
    model_->appendRows({FileRow{path, root}});
}

void FileList::AppendFileRows(const QStringList& paths) {
    QList<FileRow> rows;
    rows.reserve(paths.size());
    for (const QString& path : paths) {
        rows.append(FileRow{path, {}});
    }
    model_->appendRows(rows);
}

void FileList::AppendFileRows(const QList<FileRow>& rows) {
    model_->appendRows(rows);
}

int FileList::rowCount() const {
    return model_->rowCount();
}

QString FileList::rowText(int row) const {
    return model_->data(model_->index(row - 1), Qt::DisplayRole).toString();
}

void FileList::setRowText(int row, const QString& text) {
    model_->setData(model_->index(row - 1), text);
}

FileRow FileList::fileRow(int row) const {
    return row >= 1 && row <= rowCount() ? model_->rows().at(row - 1) : FileRow();
}

void FileList::swapRows(int first, int second) {
    model_->swapRows(first - 1, second - 1);
}

int FileList::selectedRow() const {
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void FileList::removeSelectedRow() {
    const int row = selectedRow();
    if (row > 0) {
        model_->removeRows(row - 1, 1);
    }
}

void FileList::selectRow(int row) {
    if (row < 1 || row > rowCount()) {
        view_->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row - 1);
    view_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

void FileList::clear() {
    model_->setRows({});
}
