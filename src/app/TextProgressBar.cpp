#include "app/TextProgressBar.h"

#include <QAccessible>
#include <QStyle>
#include <QStyleFactory>

TextProgressBar::TextProgressBar(QWidget* parent) : QProgressBar(parent) {
    if (QStyle* plain = QStyleFactory::create(QStringLiteral("Windows"))) {
        plain->setParent(this);
        setStyle(plain);
    }
    frame_.setSingleShot(true);
    frame_.setInterval(kFrameMs);
    connect(&frame_, &QTimer::timeout, this, &TextProgressBar::showPending);
    tellLater_.setSingleShot(true);
    connect(&tellLater_, &QTimer::timeout, this, &TextProgressBar::tellText);
}

void TextProgressBar::setText(const QString& caption) {
    if (caption_ != caption) {
        caption_ = caption;
        update();
        // A screen reader follows the text ("Processing: ...", the wait notice) as it does the
        // value, which QProgressBar reports itself.
        // The text the bar is made with is no change anyone hears.
        if (!isVisible()) {
            return;
        }
        if (!textTold_.isValid() || textTold_.hasExpired(kTextToldEveryMs)) {
            tellText();
        } else if (!tellLater_.isActive()) {
            tellLater_.start(static_cast<int>(kTextToldEveryMs - textTold_.elapsed()));
        }
    }
}

void TextProgressBar::tellText() {
    textTold_.start();
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void TextProgressBar::setProgressValue(int value) {
    if (!frame_.isActive()) {
        pendingText_ = caption_;
        frame_.start();
    }
    pendingValue_ = value;
}

void TextProgressBar::setProgressText(const QString& text) {
    if (!frame_.isActive()) {
        pendingValue_ = this->value();
        frame_.start();
    }
    pendingText_ = text;
}

void TextProgressBar::showPending() {
    // QProgressBar repaints at once when its value changes; with updates held back, the value
    // and the text show together in one paint.
    setUpdatesEnabled(false);
    setValue(pendingValue_);
    setText(pendingText_);
    setUpdatesEnabled(true);
}
