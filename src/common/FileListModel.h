#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The rows of the file list: one text each, under one header. A plain list of strings keeps
// 100,000 rows cheap, and a batch of rows joins it with one insertion.
class FileListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Adds the texts after the last row, as one insertion the view takes in one go.
    void appendRows(const QStringList& texts);
    void setStringList(const QStringList& texts);
    const QStringList& stringList() const { return rows_; }

    void setHeaderText(const QString& text);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // A screen reader hears a row by its file name first, then the full path.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList rows_;
    QString header_;
};
