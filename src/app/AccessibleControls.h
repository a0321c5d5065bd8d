#pragma once

#include <QObject>
#include <QTimer>

class Form1;

// What a screen reader learns of the window: the window is a frame; the list is named by its
// header and described by its hint, its number of files and its keys; the folder box is labelled by
// its option; "..." says what it does; the bar is "Progress" and tells its text. The shortcuts'
// descriptions come with the shortcuts.
class AccessibleControls final : public QObject {
    Q_OBJECT
public:
    explicit AccessibleControls(Form1& form);

    // The accessible interfaces of the window and of its progress bar, for every window.
    static void installFactory();

private:
    void nameList();
    void describeList();

    Form1& form_;
    // The row count changes by the thousand during a folder walk: the description follows
    // once the rows have settled.
    QTimer listChanged_;
};
