#include "app/FocusRing.h"

#include <QApplication>

FocusRing::FocusRing(QWidget* window)
    : QObject(window), window_(window), frame_(new QFocusFrame(window)) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusRing::follow(QWidget* now) {
    // A control out of sight (the first focus's holder) gets no ring: it would show nowhere.
    const bool inWindow =
        now != nullptr && window_->isAncestorOf(now) &&
        window_->rect().intersects(QRect(now->mapTo(window_, QPoint(0, 0)), now->size()));
    if (frame_) {
        frame_->setWidget(inWindow ? now : nullptr);
    }
}
