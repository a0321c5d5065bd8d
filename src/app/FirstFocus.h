#pragma once

#include <QObject>

class QPushButton;
class QWidget;

// The window opens with the focus on a button outside its visible area, so that no visible
// control looks focused. The holder has no other job: as soon as the focus leaves it (the
// first Tab, a click on a control) or the first other key reaches it, it hands the focus to
// the first control and leaves the window, so no Tab cycle and no screen reader meets it again.
class FirstFocus final : public QObject {
    Q_OBJECT
public:
    // holder: the window's member, which becomes null as the holder leaves.
    FirstFocus(QPushButton*& holder, QWidget* firstControl);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retire();

    QPushButton* holder_;
    QPushButton*& windowMember_;
    QWidget* firstControl_;
    bool retired_ = false;
};
