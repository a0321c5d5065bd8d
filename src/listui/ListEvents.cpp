#include "listui/ListEvents.h"

#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

bool DispatchListViewportEvent(ListEventHandlers& handlers, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            handlers.ListView1_OLEDragOver(static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::Drop:
            handlers.ListView1_OLEDragDrop(static_cast<QDropEvent*>(event));
            return true;
        case QEvent::MouseButtonPress:
            return handlers.ListView1_MouseDown(static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            handlers.ListView1_MouseMove(move);
            // With a button held the movement belongs to the reordering: the list's own
            // drag-selection would move the selection off the dragged row and scroll.
            return move->buttons() != Qt::NoButton;
        }
        case QEvent::MouseButtonRelease:
            handlers.ListView1_MouseUp(static_cast<QMouseEvent*>(event));
            return false;
        case QEvent::MouseButtonDblClick:
            handlers.ListView1_DblClick();
            // The list would take this for a fresh press on the row that moved up into the
            // removed row's place and select it.
            return true;
        default:
            return false;
    }
}

bool DispatchListEvent(ListEventHandlers& handlers, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        handlers.ListView1_GotFocus(static_cast<QFocusEvent*>(event)->reason());
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        handlers.ListView1_KeyDown(key->key(), key->modifiers());
    }
    return false;
}
