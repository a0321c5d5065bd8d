#include "listui/ListCommands.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QShortcut>

#include "common/BusyState.h"
#include "common/FileList.h"
#include "common/RowSelection.h"
#include "listui/ListEditing.h"
#include "listui/RowReordering.h"

namespace {

// An entry with its key in the menu's key column.
QString entryText(const QString& caption, const QKeySequence& key) {
    return key.isEmpty() ? caption
                         : caption + QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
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
        return new QShortcut(key, view, nullptr, nullptr, Qt::WidgetShortcut);
    };
    connect(listShortcut(kMoveUpKey), &QShortcut::activated, this,
            [this] { reordering_.moveSelectedRow(-1); });
    connect(listShortcut(kMoveDownKey), &QShortcut::activated, this,
            [this] { reordering_.moveSelectedRow(1); });
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::ShiftModifier | Qt::Key_F10)}) {
        connect(listShortcut(key), &QShortcut::activated, this, &ListCommands::popupAtCurrentRow);
    }
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &ListCommands::popup);
}

void ListCommands::popupAtCurrentRow() {
    const QRect row = selection_.rowRect(selection_.selectedRow());
    popup(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
}

void ListCommands::popup(const QPoint& position) {
    if (menu_) {
        menu_->close();
    }
    // The right button's release goes to the menu, never to the list: the drag that its press
    // began ends here.
    reordering_.ListView1_MouseUp();
    auto* menu = new QMenu(&listWidget_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool busy = busy_.isBusy();
    QAction* up = menu->addAction(entryText(QStringLiteral("Move Up"), kMoveUpKey), this,
                                  [this] { reordering_.moveSelectedRow(-1); });
    up->setEnabled(reordering_.canMoveSelectedRow(-1));
    QAction* down = menu->addAction(entryText(QStringLiteral("Move Down"), kMoveDownKey), this,
                                    [this] { reordering_.moveSelectedRow(1); });
    down->setEnabled(reordering_.canMoveSelectedRow(1));
    QAction* remove =
        menu->addAction(entryText(QStringLiteral("Remove"), QKeySequence(Qt::Key_Delete)), this,
                        [this] { ListEditing::RemoveSelectedRow(list_, selection_, busy_); });
    remove->setEnabled(!busy && selection_.selectedRow() > 0);
    menu->addSeparator();
    QAction* clear = menu->addAction(entryText(QStringLiteral("Clear List"), clearListKey_), this,
                                     [this] { ListEditing::PushButton4_Click(list_, busy_); });
    clear->setEnabled(!busy && list_.rowCount() > 0);
    menu_ = menu;
    // Not exec(): the window goes on handling its events (a run's progress) while it is open.
    menu->popup(listWidget_.viewport()->mapToGlobal(position));
}
