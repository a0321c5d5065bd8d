#pragma once

#include <QObject>
#include <QTimer>

class FileListModel;
class QTreeView;
class QWidget;
struct WindowControls;

// What a screen reader learns of the window: the window is a frame; the list is named by its
// header and described by its hint, its number of files and its keys; the folder box is labelled by
// its option; "..." is "Choose folder"; the bar is "Progress" and tells its text ("Idle" at rest);
// the window says when it is busy. The shortcuts'
// descriptions come with the shortcuts.
class AccessibleControls final : public QObject {
    Q_OBJECT
public:
    // window: the main window, whose child this becomes; model: the list's rows.
    AccessibleControls(QWidget& window, const WindowControls& ui, FileListModel& model);

    // The accessible interfaces of the window and of its progress bar, for every window.
    static void installFactory();
    // Tells screen readers that the window's busy state changed.
    static void busyChanged(QWidget* window);

private:
    void nameList();
    void describeList();

    QTreeView* list_;
    FileListModel& model_;
    // The row count changes by the thousand during a folder walk: the description follows
    // once the rows have settled.
    QTimer listChanged_;
};
