/*
 * Builds the list's move shortcuts and its context menu over a shared list, selection, busy state
 * and reordering. The shortcuts and the menu entries call the same reordering and editing
 * functions, so a key and its entry behave alike. The menu is rebuilt at each opening, with its
 * entries enabled from the state at that moment. This object filters the menu's keys for Home and
 * End, and menu_ tracks the menu until it deletes itself on close.
 */
#include "listui/ListCommands.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <algorithm>
#include <functional>

#include "common/BusyState.h"
#include "common/FileList.h"
#include "common/RowSelection.h"
#include "listui/ListEditing.h"
#include "listui/RowReordering.h"

namespace {

// An entry with its key as its shortcut: the menu shows it in its key column, and screen readers
// hear it as the entry's key binding.
QAction* addEntry(QMenu* menu, const QString& caption, const QKeySequence& key, QObject* receiver,
                  std::function<void()> act) {
    // The receiver ties the entry's action to this object, so the action is dropped if this object
    // is destroyed first.
    QAction* action = menu->addAction(caption, receiver, std::move(act));
    action->setShortcut(key);
    return action;
}

// The first (or last) enabled entry of the menu, if any.
QAction* enabledEntry(const QMenu* menu, bool first) {
    // Works on a copy, reversed when the last entry is wanted, so the menu's own order is
    // untouched.
    QList<QAction*> actions = menu->actions();
    if (!first) {
        std::reverse(actions.begin(), actions.end());
    }
    for (QAction* action : actions) {
        // Separators, disabled entries and hidden entries are passed over; the result is null when
        // none is left.
        if (!action->isSeparator() && action->isEnabled() && action->isVisible()) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

ListCommands::ListCommands(FileList& list, RowSelection& selection, BusyState& busy,
                           RowReordering& reordering, QAbstractScrollArea& listWidget,
                           const QKeySequence& clearListKey, QObject* parent)
    : QObject(parent),
      list_(list),
      selection_(selection),
      busy_(busy),
      reordering_(reordering),
      listWidget_(listWidget),
      clearListKey_(clearListKey) {
    QAbstractScrollArea* view = &listWidget_;
    const auto listShortcut = [view](const QKeySequence& key) {
        // WidgetShortcut: the keys act only while the list widget itself has the focus, not
        // elsewhere in the window.
        return new QShortcut(key, view, nullptr, nullptr, Qt::WidgetShortcut);
    };
    connect(listShortcut(kMoveUpKey), &QShortcut::activated, this,
            [this] { reordering_.moveSelectedRows(-1); });
    connect(listShortcut(kMoveDownKey), &QShortcut::activated, this,
            [this] { reordering_.moveSelectedRows(1); });
    connect(listShortcut(kMoveToTopKey), &QShortcut::activated, this,
            [this] { reordering_.moveSelectedRowsToTop(); });
    connect(listShortcut(kMoveToBottomKey), &QShortcut::activated, this,
            [this] { reordering_.moveSelectedRowsToBottom(); });
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::ShiftModifier | Qt::Key_F10)}) {
        // Both keys open the menu with the focus on its first enabled entry.
        connect(listShortcut(key), &QShortcut::activated, this, &ListCommands::popupAtCurrentRow);
    }
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // With this policy the request carries a point in the viewport's coordinates, which popup maps
    // to the screen.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { popup(position); });
}

void ListCommands::popupAtCurrentRow() {
    const int current = selection_.currentRow();
    // Falls back to the selected row when no row is current. bottomLeft opens the menu just under
    // the row, and an invalid rect sends it to the viewport's top-left corner.
    const QRect row = selection_.rowRect(current > 0 ? current : selection_.selectedRow());
    popup(row.isValid() ? row.bottomLeft() : QPoint(0, 0), true);
}

bool ListCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menu_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Home || key == Qt::Key_End) {
            if (QAction* entry = enabledEntry(menu_, key == Qt::Key_Home)) {
                menu_->setActiveAction(entry);
            }
            // Home and End are taken even when no entry is enabled, so the menu's own handling
            // never sees them.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ListCommands::popup(const QPoint& position, bool byKey) {
    if (menu_) {
        // Only one menu is open at a time; closing the earlier one lets it delete itself.
        menu_->close();
    }
    // The right button's release goes to the menu, never to the list: the drag that its press
    // began ends here.
    reordering_.ListView1_MouseUp();
    auto* menu = new QMenu(&listWidget_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Read once, so the entries keep the enabled state of the moment the menu opened.
    const bool busy = busy_.isBusy();
    QAction* up = addEntry(menu, QStringLiteral("&Move Up"), kMoveUpKey, this,
                           [this] { reordering_.moveSelectedRows(-1); });
    up->setEnabled(reordering_.canMoveSelectedRows(-1));
    QAction* down = addEntry(menu, QStringLiteral("Move &Down"), kMoveDownKey, this,
                             [this] { reordering_.moveSelectedRows(1); });
    down->setEnabled(reordering_.canMoveSelectedRows(1));
    QAction* remove =
        addEntry(menu, QStringLiteral("&Remove"), QKeySequence(Qt::Key_Delete), this,
                 [this] { ListEditing::RemoveSelectedRows(list_, selection_, busy_); });
    // Removal needs a selected row and no busy work.
    remove->setEnabled(!busy && selection_.selectedRow() > 0);
    menu->addSeparator();
    QAction* clear = addEntry(menu, QStringLiteral("&Clear List"), clearListKey_, this,
                              [this] { ListEditing::PushButton4_Click(list_, busy_); });
    clear->setEnabled(!busy && list_.rowCount() > 0);
    menu->installEventFilter(this);
    // The QPointer becomes null when the closed menu deletes itself, and openMenu then reports
    // null.
    menu_ = menu;
    // Not exec(): the window goes on handling its events (a run's progress) while it is open.
    menu->popup(listWidget_.viewport()->mapToGlobal(position));
    if (byKey) {
        // A screen reader hears the entry at once, and Return acts on it.
        if (QAction* first = enabledEntry(menu, true)) {
            menu->setActiveAction(first);
        }
    }
}
