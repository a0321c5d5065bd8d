#pragma once

#include <Qt>

class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QMouseEvent;

// The handlers of the file list's own events, as the window provides them.
class ListEventHandlers {
public:
    virtual ~ListEventHandlers() = default;
    virtual void ListView1_OLEDragOver(QDragMoveEvent* event) = 0;
    virtual void ListView1_OLEDragDrop(QDropEvent* event) = 0;
    virtual void ListView1_KeyDown(int key, Qt::KeyboardModifiers shift) = 0;
    virtual void ListView1_DblClick() = 0;
    // True when the list must not take the press itself.
    virtual bool ListView1_MouseDown(QMouseEvent* event) = 0;
    // The list got the keyboard focus, for this reason.
    virtual void ListView1_GotFocus(Qt::FocusReason reason) = 0;
    virtual void ListView1_MouseMove(QMouseEvent* event) = 0;
    virtual void ListView1_MouseUp(QMouseEvent* event) = 0;
};

// Hands an event of the list's viewport to its handler. True when the list view must not
// handle the event itself as well.
bool DispatchListViewportEvent(ListEventHandlers& handlers, QEvent* event);
// The same for an event of the list view itself (its keys).
bool DispatchListEvent(ListEventHandlers& handlers, QEvent* event);
