#include "app/FirstFocus.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>

FirstFocus::FirstFocus(QPushButton*& holder, QWidget* firstControl)
    : QObject(holder), holder_(holder), windowMember_(holder), firstControl_(firstControl) {
    holder_->installEventFilter(this);
}

bool FirstFocus::eventFilter(QObject*, QEvent* event) {
    if (retired_) {
        return false;
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                // The focus chain moves on by itself; the holder goes once it has.
                return false;
            }
            // Any other key would press or type into the invisible button.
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
    windowMember_ = nullptr;
    holder_->setFocusPolicy(Qt::NoFocus);
    // Deleted once the focus change that retires it has been delivered.
    holder_->deleteLater();
}
