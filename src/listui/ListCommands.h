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

// The list's commands for keyboard users: Alt+Up and Alt+Down move the selected row, and a
// context menu (right button, the Menu key, Shift+F10) offers "Move Up", "Move Down", "Remove"
// and "Clear List" with their keys. Moves follow the rules of dragging (allowed while busy);
// removal and clearing follow the list editing (refused while busy) and are disabled then.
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

    // Opens the menu at a point of the list's viewport.
    void popup(const QPoint& position);
    // The menu while it is open, else null.
    QMenu* openMenu() const { return menu_; }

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
