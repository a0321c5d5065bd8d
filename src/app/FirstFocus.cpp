#include "app/FirstFocus.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>

FirstFocus::FirstFocus(QWidget* window, QPushButton*& holder, QWidget* firstControl)
    : QObject(holder),
      window_(window),
      holder_(holder),
      windowMember_(holder),
      firstControl_(firstControl) {
    holder_->setFocusPolicy(Qt::NoFocus);
    window_->setFocus(Qt::OtherFocusReason);
    window_->installEventFilter(this);
}

bool FirstFocus::eventFilter(QObject*, QEvent* event) {
    if (retired_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            // A key a control left unused comes up to the window too; only the window's own
            // counts.
            if (!window_->hasFocus()) {
                return false;
            }
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                // The focus chain moves on by itself; the holder goes once it has.
                return false;
            }
            firstControl_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Another window or a menu taking the focus for a while is no step away.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                retire();
            }
            return false;
        }
        default:
            return false;
    }
}

void FirstFocus::retire() {
    retired_ = true;
    window_->removeEventFilter(this);
    windowMember_ = nullptr;
    // Deleted once the focus change that retires it has been delivered; this filter goes with it.
    holder_->deleteLater();
}
