#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "common/FileRow.h"

class QTreeView;
class FileListModel;

// The file list's operations. Rows are numbered from 1; each holds the full path of a source
// file and the folder it was found under, and the rows themselves are the only record of the
// work to be done.
class FileList {
public:
    FileList(QTreeView* view, FileListModel* model);

    // A file added on its own has no root.
    void AppendFileRow(const QString& path, const QString& root = QString());
    // Appends the paths (files added on their own) in their order, as one insertion.
    void AppendFileRows(const QStringList& paths);
    void AppendFileRows(const QList<FileRow>& rows);
    int rowCount() const;
    QString rowText(int row) const;
    void setRowText(int row, const QString& text);
    // The whole row: its path and its root.
    FileRow fileRow(int row) const;
    // Exchanges two rows, each path with its root.
    void swapRows(int first, int second);
    // The number of the selected row, 0 when none is selected.
    int selectedRow() const;
    void removeSelectedRow();
    // Makes the row the selected and current one, scrolled into view; 0 clears the selection.
    void selectRow(int row);
    void clear();

    QTreeView* view() const { return view_; }
    FileListModel* model() const { return model_; }

private:
    QTreeView* view_;
    FileListModel* model_;
};
