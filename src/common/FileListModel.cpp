/*
 * Holds the file rows in one list and shows them as a one-column Qt list model. Every change goes
 * through the model's begin/end calls or change signals so that views and persistent indexes stay
 * in step: appends and removals are row insertions and removals, swaps and path edits are data
 * changes, a new order is a layout change, and replacing all rows is a reset. Typed search is
 * narrowed to matching on the file name.
 */
#include "common/FileListModel.h"

#include "paths/PathHelpers.h"

void FileListModel::appendRows(const QList<FileRow>& rows) {
    // Nothing to add returns early, since an insertion of zero rows would give a last row before
    // the first.
    if (rows.isEmpty()) {
        return;
    }
    const int first = static_cast<int>(rows_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    rows_.append(rows);
    endInsertRows();
}

void FileListModel::setRows(const QList<FileRow>& rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

void FileListModel::swapRows(int first, int second) {
    if (first == second || first < 0 || second < 0 || first >= rows_.size() ||
        second >= rows_.size()) {
        return;
    }
    // A swap moves no row, it only changes two rows' contents, so it is told as a data change of
    // each, for every role data() answers from the path.
    rows_.swapItemsAt(first, second);
    const QList<int> roles = {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole,
                              Qt::AccessibleDescriptionRole, Qt::ToolTipRole};
    emit dataChanged(index(first), index(first), roles);
    emit dataChanged(index(second), index(second), roles);
}

void FileListModel::arrange(const QList<int>& order) {
    // order is taken as naming each current row once; only its size is checked.
    if (order.size() != rows_.size()) {
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> newPlace(order.size());
    QList<FileRow> arranged;
    arranged.reserve(order.size());
    for (int place = 0; place < order.size(); ++place) {
        // newPlace maps each old row to its new one: for order {2,0,1}, old row 2 goes to 0, row 0
        // to 1 and row 1 to 2.
        newPlace[order[place]] = place;
        arranged.append(rows_.at(order[place]));
    }
    // Persistent indexes, such as a view's selection and current row, are moved to their rows' new
    // places before the rows themselves change.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        after.append(index(newPlace.at(old.row()), old.column()));
    }
    changePersistentIndexList(before, after);
    rows_ = std::move(arranged);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FileListModel::setHeaderText(const QString& text) {
    header_ = text;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const QString& path = rows_.at(index.row()).path;
    if (role == Qt::AccessibleTextRole) {
        return FileNameOfPath(path) + QStringLiteral(", ") + path;
    }
    if (role == Qt::AccessibleDescriptionRole) {
        return QStringLiteral("%1, %2 of %3").arg(path).arg(index.row() + 1).arg(rows_.size());
    }
    if (role == Qt::ToolTipRole) {
        return path;
    }
    return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(path) : QVariant();
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rows_.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return false;
    }
    // Only the path is set; the row's root stays as it was.
    rows_[index.row()].path = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

bool FileListModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || count < 1 || row < 0 || row > rows_.size()) {
        return false;
    }
    beginInsertRows(QModelIndex(), row, row + count - 1);
    // Inserted rows are empty: no path and no root.
    rows_.insert(row, count, FileRow());
    endInsertRows();
    return true;
}

bool FileListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || count < 1 || row < 0 || row + count > rows_.size()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    rows_.remove(row, count);
    endRemoveRows();
    return true;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) {
        return header_;
    }
    return QAbstractListModel::headerData(section, orientation, role);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    // Rows are selected, never edited in place or dragged out.
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QModelIndexList FileListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                     int hits, Qt::MatchFlags flags) const {
    // Any other role or match type, an invalid start or an empty list goes to the base class's
    // match.
    if (role != Qt::DisplayRole || (flags & Qt::MatchTypeMask) != Qt::MatchStartsWith ||
        !start.isValid() || rows_.isEmpty()) {
        return QAbstractListModel::match(start, role, value, hits, flags);
    }
    const QString typed = value.toString();
    const Qt::CaseSensitivity sensitivity =
        flags.testFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int count = static_cast<int>(rows_.size());
    const int from = start.row();
    // Without wrapping, the search runs from the start row to the last; with it, it goes once
    // round: with 5 rows from row 3, that is rows 3 and 4, or 3, 4, 0, 1, 2.
    const int steps = flags.testFlag(Qt::MatchWrap) ? count : count - from;
    QModelIndexList found;
    // A negative hits count finds every match.
    for (int step = 0; step < steps && (hits < 0 || found.size() < hits); ++step) {
        const int row = (from + step) % count;
        if (FileNameOfPath(rows_.at(row).path).startsWith(typed, sensitivity)) {
            found.append(index(row));
        }
    }
    return found;
}
