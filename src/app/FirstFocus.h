#pragma once

#include <QObject>

class QPushButton;
class QWidget;

// The window opens with the focus on itself, so that no visible control looks focused and a
// screen reader hears the window, not a control it cannot see. Command1, the button outside the
// window's visible area that stands for that state, takes no focus. As soon as the focus moves
// on (the first Tab, a click on a control) or the first other key reaches the window, the focus
// goes to the first control and Command1 leaves the window, so no Tab cycle and no screen reader
// meets either again.
class FirstFocus final : public QObject {
    Q_OBJECT
public:
    // holder: the window's member, which becomes null as Command1 leaves.
    FirstFocus(QWidget* window, QPushButton*& holder, QWidget* firstControl);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retire();

    QWidget* window_;
    QPushButton* holder_;
    QPushButton*& windowMember_;
    QWidget* firstControl_;
    bool retired_ = false;
};
