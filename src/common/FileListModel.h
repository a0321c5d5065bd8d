#pragma once

#include <QStringListModel>

// The rows of the file list: one text each, under one header. A string list keeps 100,000
// rows cheap.
class FileListModel final : public QStringListModel {
    Q_OBJECT
public:
    using QStringListModel::QStringListModel;

    void setHeaderText(const QString& text);
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A screen reader hears a row by its file name first, then the full path.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString header_;
};
