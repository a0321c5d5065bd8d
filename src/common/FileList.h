#pragma once

#include <QString>
#include <QStringList>

class QTreeView;
class FileListModel;

// The file list's operations. Rows are numbered from 1; each holds the full path of a source
// file, and the rows themselves are the only record of the work to be done.
class FileList {
public:
    FileList(QTreeView* view, FileListModel* model);

    void AppendFileRow(const QString& path);
    // Appends the paths in their order, as one insertion into the list.
    void AppendFileRows(const QStringList& paths);
    int rowCount() const;
    QString rowText(int row) const;
    void setRowText(int row, const QString& text);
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
