#include "common/FileListModel.h"

#include "paths/PathHelpers.h"

void FileListModel::setHeaderText(const QString& text) {
    header_ = text;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) {
        return header_;
    }
    return QStringListModel::headerData(section, orientation, role);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    // Rows are selected, never edited in place or dragged out.
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::AccessibleTextRole && index.isValid()) {
        const QString path = QStringListModel::data(index, Qt::DisplayRole).toString();
        return FileNameOfPath(path) + QStringLiteral(", ") + path;
    }
    return QStringListModel::data(index, role);
}
