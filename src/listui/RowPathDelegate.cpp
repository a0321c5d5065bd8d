/*
 * Shortens each row's path to the pixels its cell leaves for text: initStyleOption puts
 * shownPath's result in place of the model's text and turns the style's own eliding off, and
 * shownText runs the same step on a copy of an option, so a caller gets exactly the drawn text.
 */
#include "listui/RowPathDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

QString RowPathDelegate::shownPath(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) {
        return path;
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const QString folder = path.left(slash + 1);
    // The room left for the folder once the name is drawn whole; for example, 200 pixels with a
    // 70-pixel name leave 130.
    const int folderWidth = width - metrics.horizontalAdvance(name);
    const QString ellipsis(QChar(0x2026));
    // With no slash, or less room than an ellipsis and a slash, the name alone is cut at its end
    // over the whole width.
    if (slash < 0 || folderWidth < metrics.horizontalAdvance(ellipsis + QLatin1Char('/'))) {
        return metrics.elidedText(path.mid(slash + 1), Qt::ElideRight, width);
    }
    return metrics.elidedText(folder, Qt::ElideMiddle, folderWidth) + name;
}

void RowPathDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The text's room: the row less the style's margins on both sides.
    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    const int margin =
        style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
    option->text = shownPath(option->text, option->fontMetrics, option->rect.width() - 2 * margin);
    option->textElideMode = Qt::ElideNone;
}

QString RowPathDelegate::shownText(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    return shown.text;
}
