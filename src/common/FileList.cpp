#include "common/FileList.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include "common/FileListModel.h"

FileList::FileList(QTreeView* view, FileListModel* model) : view_(view), model_(model) {}

void FileList::AppendFileRow(const QString& path) {
    model_->appendRows({path});
}

void FileList::AppendFileRows(const QStringList& paths) {
    model_->appendRows(paths);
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
    model_->setStringList({});
}
