#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;

// Draws each row's path shortened in the middle where it does not fit, the file name kept whole
// (two tracks of one album stay apart); a name too long even on its own is cut at its end.
class RowPathDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The path as it shows in this many pixels of text in this font.
    static QString shownPath(const QString& path, const QFontMetrics& metrics, int width);
    // The text the row shows, drawn with this option (its rectangle, its font).
    QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
