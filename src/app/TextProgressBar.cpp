#include "app/TextProgressBar.h"

#include <QStyle>
#include <QStyleFactory>

TextProgressBar::TextProgressBar(QWidget* parent) : QProgressBar(parent) {
    if (QStyle* plain = QStyleFactory::create(QStringLiteral("Windows"))) {
        plain->setParent(this);
        setStyle(plain);
    }
}

void TextProgressBar::setText(const QString& caption) {
    if (caption_ != caption) {
        caption_ = caption;
        update();
    }
}
