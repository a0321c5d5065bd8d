#pragma once

#include <QFocusFrame>
#include <QObject>
#include <QPointer>

class QWidget;

// A ring around whichever control of the window has the keyboard focus, so the focus shows
// clearly on every control, the list included (empty or not) and whatever the style draws of
// its own. It is drawn in the surface's text colour.
class FocusRing final : public QObject {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* window);

private:
    void follow(QWidget* now);

    QWidget* window_;
    QPointer<QFocusFrame> frame_;  // it lives with the control it surrounds
};
