#pragma once

#include "common/RowSelection.h"

class QTreeView;

// The window's list view as the rows' selection and their place on the screen.
class ListViewSelection final : public RowSelection {
public:
    explicit ListViewSelection(QTreeView& view) : view_(view) {}

    int selectedRow() const override;
    QList<int> selectedRows() const override;
    int currentRow() const override;
    void selectRows(const QList<int>& rows, int current) override;
    void selectRow(int row) override;
    void selectRowInPlace(int row) override;
    int rowAt(const QPoint& position) const override;
    QRect rowRect(int row) const override;
    void showRow(int row) override;

private:
    QTreeView& view_;
};
