#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "common/FileRow.h"

class FileListModel;

// The file list's operations. Rows are numbered from 1; each holds the full path of a source
// file and the folder it was found under, and the rows themselves are the only record of the
// work to be done. The list is data only: the window shows it, and which row is selected is
// the window's (RowSelection).
class FileList {
public:
    explicit FileList(FileListModel& model);

    // A file added on its own has no root.
    void AppendFileRow(const QString& path, const QString& root = QString());
    // Appends the paths (files added on their own) in their order, as one insertion.
    void AppendFileRows(const QStringList& paths);
    void AppendFileRows(const QList<FileRow>& rows);
    int rowCount() const;
    QString rowPath(int row) const;
    void setRowPath(int row, const QString& path);
    // The whole row: its path and its root.
    FileRow fileRow(int row) const;
    // Every row, first to last: what a run converts.
    const QList<FileRow>& rows() const;
    // Exchanges two rows, each path with its root.
    void swapRows(int first, int second);
    // Removes the row; the rows behind it move up by one. Nothing for a row that is not there.
    void removeRow(int row);
    // Removes these rows (any order), each run of neighbours in one go.
    void removeRows(QList<int> rows);
    // Puts the rows in a new order: order[i] is the number of the row that becomes row i + 1.
    // A selection follows its rows.
    void arrange(const QList<int>& order);
    void clear();

    FileListModel& model() const { return model_; }

private:
    FileListModel& model_;
};
