#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

#include "common/FileRow.h"

// The rows of the file list: one path each, with the folder it was found under, under one
// header. Rows of one walk share their root text, which keeps 100,000 rows cheap, and a batch
// of rows joins the list with one insertion.
class FileListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Adds the rows after the last one, as one insertion the view takes in one go.
    void appendRows(const QList<FileRow>& rows);
    void setRows(const QList<FileRow>& rows);
    const QList<FileRow>& rows() const { return rows_; }
    // Exchanges two whole rows, each path with its root.
    void swapRows(int first, int second);
    // Puts the rows in a new order: order[i] is the row (from 0) that becomes row i. A
    // selection, the current row and every persistent index follow their rows.
    void arrange(const QList<int>& order);

    void setHeaderText(const QString& text);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // A screen reader hears a row by its file name first, then the full path; its description
    // is the path and its place ("2 of 5"), which is the row's tooltip too.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typing in the list finds a row by its file name: the text shown matches from the start of
    // the name, not of the full path.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

private:
    QList<FileRow> rows_;
    QString header_;
};
