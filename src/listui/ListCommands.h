#pragma once

#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QPointer>

class BusyState;
class FileList;
class QAbstractScrollArea;
class QPoint;
class RowReordering;
class RowSelection;

// The list's commands for keyboard users: Alt+Up and Alt+Down move the selected rows by one,
// Alt+Home and Alt+End to the top and the bottom, and a context menu (right button, the Menu
// key, Shift+F10) offers "Move Up", "Move Down", "Remove" and "Clear List" with access letters
// and their keys as the entries' shortcuts. Opened by a key, the menu's first enabled entry has
// the focus; Home and End go to the first and the last. Moves follow the rules of dragging
// (allowed while busy); removal and clearing follow the list editing (refused while busy) and
// are disabled then.
class ListCommands final : public QObject {
    Q_OBJECT
public:
    // listWidget: the list's widget, which takes the keys and owns the menu. clearListKey: the
    // key of the "Clear List" button, shown beside the menu's entry.
    ListCommands(FileList& list, RowSelection& selection, BusyState& busy,
                 RowReordering& reordering, QAbstractScrollArea& listWidget,
                 const QKeySequence& clearListKey, QObject* parent = nullptr);

    static constexpr QKeyCombination kMoveUpKey{Qt::AltModifier, Qt::Key_Up};
    static constexpr QKeyCombination kMoveDownKey{Qt::AltModifier, Qt::Key_Down};
    static constexpr QKeyCombination kMoveToTopKey{Qt::AltModifier, Qt::Key_Home};
    static constexpr QKeyCombination kMoveToBottomKey{Qt::AltModifier, Qt::Key_End};

    // Opens the menu at a point of the list's viewport; byKey: its first enabled entry gets the
    // focus.
    void popup(const QPoint& position, bool byKey = false);
    // The menu while it is open, else null.
    QMenu* openMenu() const { return menu_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popupAtCurrentRow();

    FileList& list_;
    RowSelection& selection_;
    BusyState& busy_;
    RowReordering& reordering_;
    QAbstractScrollArea& listWidget_;
    QKeySequence clearListKey_;
    QPointer<QMenu> menu_;
};
