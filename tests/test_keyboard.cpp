// Everything by keyboard: rows moved by Alt+Up/Down and the list's context menu, several rows
// selected and acted on at once, entering the list, type-ahead, Return and Enter on buttons,
// the window's shortcuts and mnemonics, Escape during a run, the Tab order, the focus ring, and
// where the focus goes after a removal or a refusal.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "common/FileList.h"
#include "common/RowSelection.h"
#include "conversion/ConversionRun.h"
#include "listui/ListCommands.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "support/FormFixture.h"
#include "support/ListMouse.h"
#include "support/SoundFiles.h"

using namespace ListMouse;

namespace {

const QStringList kABC = {QStringLiteral("/music/A.wav"), QStringLiteral("/music/B.wav"),
                          QStringLiteral("/music/C.wav")};

QStringList abc(const char* order) {
    QStringList rows;
    for (const char* letter = order; *letter != '\0'; ++letter) {
        rows << QStringLiteral("/music/%1.wav").arg(QLatin1Char(*letter));
    }
    return rows;
}

// The window active with the focus on a control, as a keyboard user has it.
bool focusOn(FormFixture& f, QWidget* control) {
    QApplication::setActiveWindow(&f.form());
    if (!QTest::qWaitForWindowActive(&f.form())) {
        return false;
    }
    control->setFocus(Qt::TabFocusReason);
    return QApplication::focusWidget() == control;
}

// The boxes shown so far, each as its text (message) or its kind (the other dialogs).
QStringList shownBoxes(ScriptedDialogs& dialogs) {
    QStringList shown;
    for (const ScriptedDialogs::Box& box : dialogs.boxes) {
        switch (box.kind) {
            case ScriptedDialogs::Kind::Message:
                shown << box.text;
                break;
            case ScriptedDialogs::Kind::Input:
                shown << QStringLiteral("input box");
                break;
            case ScriptedDialogs::Kind::OpenFiles:
                shown << QStringLiteral("file dialog");
                break;
            case ScriptedDialogs::Kind::Folder:
                shown << QStringLiteral("folder picker");
                break;
        }
    }
    return shown;
}

// A menu entry's caption as read, without its access letter's mark.
QString entryCaption(const QAction* action) {
    return QString(action->text()).remove(QLatin1Char('&'));
}

// The rows selected in the list, first to last.
QList<int> selectedRows(FormFixture& f) {
    return f->rowSelection().selectedRows();
}

// A click with a modifier held (Ctrl or Shift), as a user extends a selection.
void clickWith(Form1& form, int row, Qt::KeyboardModifiers modifiers) {
    QTest::mousePress(viewport(form), Qt::LeftButton, modifiers, pointOf(form, row));
    QTest::mouseRelease(viewport(form), Qt::LeftButton, modifiers, pointOf(form, row));
}

// Selects rows as a user does: "2-3" clicks row 2 and Shift+Down; "2,4" clicks 2 and Ctrl+clicks
// 4; "all" is Ctrl+A; "2" a plain click.
void selectAs(FormFixture& f, const QString& how) {
    if (how == QLatin1String("all")) {
        QTest::keyClick(ui(f).ListView1, Qt::Key_A, Qt::ControlModifier);
    } else if (how.contains(QLatin1Char('-'))) {
        const int first = how.section(QLatin1Char('-'), 0, 0).toInt();
        const int last = how.section(QLatin1Char('-'), 1, 1).toInt();
        click(f.form(), first);
        for (int row = first; row < last; ++row) {
            QTest::keyClick(ui(f).ListView1, Qt::Key_Down, Qt::ShiftModifier);
        }
    } else {
        const QStringList rows = how.split(QLatin1Char(','));
        click(f.form(), rows.first().toInt());
        for (const QString& row : rows.mid(1)) {
            clickWith(f.form(), row.toInt(), Qt::ControlModifier);
        }
    }
}

QAction* menuEntry(QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && entryCaption(action) == caption) {
            return action;
        }
    }
    return nullptr;
}

QMenu* openMenu(FormFixture& f, const QString& how, int row) {
    if (how == QLatin1String("right button")) {
        // The press, then the context menu event that the desktop sends with it.
        const QPoint at = pointOf(f.form(), row);
        QTest::mousePress(viewport(f.form()), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport(f.form())->mapToGlobal(at));
        QApplication::sendEvent(viewport(f.form()), &event);
    } else {
        if (row > 0) {
            click(f.form(), row);
        }
        QTest::keyClick(ui(f).ListView1,
                        how == QLatin1String("Menu key") ? Qt::Key_Menu : Qt::Key_F10,
                        how == QLatin1String("Menu key") ? Qt::NoModifier : Qt::ShiftModifier);
    }
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Rows A to E in the list, which has the focus, selected as selectAs does.
bool fiveRowsSelectedAs(FormFixture& f, const QString& how) {
    fill(f.form(), abc("ABCDE"));
    if (!focusOn(f, ui(f).ListView1)) {
        return false;
    }
    selectAs(f, how);
    return true;
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void altArrowsMoveTheSelectedRow_data();
    void altArrowsMoveTheSelectedRow();
    void contextMenuEntries_data();
    void contextMenuEntries();
    void contextMenuActs_data();
    void contextMenuActs();
    void deleteTwice();
    void enteringTheListSelects_data();
    void enteringTheListSelects();
    void severalRowsAtOnce_data();
    void severalRowsAtOnce();
    void dragOfABlock_data();
    void dragOfABlock();
    void aPressWithAModifierMovesNoRow_data();
    void aPressWithAModifierMovesNoRow();
    void typeAheadByFileName_data();
    void typeAheadByFileName();
    void menuFocusByKey_data();
    void menuFocusByKey();
    void closingTheMenuLeavesTheSelection();
    void keys_data();
    void keys();
    void escapeStopsARun();
    void doubleClickOnStart_data();
    void doubleClickOnStart();
    void tabOrder_data();
    void tabOrder();
    void firstKeyRetiresTheHiddenHolder_data();
    void firstKeyRetiresTheHiddenHolder();
    void focusRing_data();
    void focusRing();
    void folderRefusalFocusesTheFolderBox();
    void windowInsideASmallScreen();
};

void KeyboardTest::init() {
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(400);
}

void KeyboardTest::altArrowsMoveTheSelectedRow_data() {
    QTest::addColumn<int>("selected");  // 0: none
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");
    const int up = Qt::Key_Up;
    const int down = Qt::Key_Down;
    QTest::newRow("Alt+Up, first row") << 1 << up << false << abc("ABC") << 1;
    QTest::newRow("Alt+Down, first row") << 1 << down << false << abc("BAC") << 2;
    QTest::newRow("Alt+Up, middle row") << 2 << up << false << abc("BAC") << 1;
    QTest::newRow("Alt+Down, middle row") << 2 << down << false << abc("ACB") << 3;
    QTest::newRow("Alt+Up, last row") << 3 << up << false << abc("ACB") << 2;
    QTest::newRow("Alt+Down, last row") << 3 << down << false << abc("ABC") << 3;
    QTest::newRow("Alt+Down, no row selected") << 0 << down << false << abc("ABC") << 0;
    // As dragging: the order may change during a walk or a run.
    QTest::newRow("Alt+Down while busy") << 2 << down << true << abc("ACB") << 3;
}

void KeyboardTest::altArrowsMoveTheSelectedRow() {
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(bool, busy);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);
    FormFixture f;
    fill(f.form(), kABC);
    QVERIFY(focusOn(f, ui(f).ListView1));
    if (selected > 0) {
        click(f.form(), selected);
    } else {
        // Entering the list selected its first row.
        ui(f).ListView1->clearSelection();
    }
    if (busy) {
        f->beginBusy();
    }
    QTest::keyClick(ui(f).ListView1, static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(rows(f.form()), after);
    QCOMPARE(f->rowSelection().selectedRow(), selectedAfter);
    if (selectedAfter > 0) {
        // The focus goes with the row: the next Alt+arrow moves it on.
        QCOMPARE(ui(f).ListView1->currentIndex().row(), selectedAfter - 1);
    }
    QCOMPARE(QApplication::focusWidget(), ui(f).ListView1);
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void KeyboardTest::contextMenuEntries_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("row");  // clicked or right-clicked; 0: below the rows
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("enabled");  // of Move Up, Move Down, Remove, Clear List
    QTest::newRow("right button, middle row") << "right button" << kABC << 2 << false << "1111";
    QTest::newRow("right button, first row") << "right button" << kABC << 1 << false << "0111";
    QTest::newRow("right button, last row") << "right button" << kABC << 3 << false << "1011";
    QTest::newRow("Menu key, middle row") << "Menu key" << kABC << 2 << false << "1111";
    QTest::newRow("Shift+F10, last row") << "Shift+F10" << kABC << 3 << false << "1011";
    QTest::newRow("Menu key, no row selected") << "Menu key" << kABC << 0 << false << "0001";
    QTest::newRow("Menu key, empty list") << "Menu key" << QStringList() << 0 << false << "0000";
    // Removal waits for the hourglass, as Delete does; moves do not.
    QTest::newRow("right button, busy") << "right button" << kABC << 2 << true << "1100";
    QTest::newRow("Shift+F10, busy") << "Shift+F10" << kABC << 1 << true << "0100";
}

void KeyboardTest::contextMenuEntries() {
    QFETCH(QString, how);
    QFETCH(QStringList, before);
    QFETCH(int, row);
    QFETCH(bool, busy);
    QFETCH(QString, enabled);
    FormFixture f;
    fill(f.form(), before);
    QVERIFY(focusOn(f, ui(f).ListView1));
    if (row == 0) {
        // Entering the list selected its first row.
        ui(f).ListView1->clearSelection();
    }
    if (busy) {
        f->beginBusy();
    }
    QMenu* menu = openMenu(f, how, row);
    QVERIFY(menu);
    QStringList entries;
    QStringList keys;
    QString states;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            entries << action->text();
            keys << action->shortcut().toString(QKeySequence::NativeText);
            states += action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        }
    }
    // Each entry has its access letter, and its key as its shortcut (shown in the key column,
    // heard as its key binding).
    QCOMPARE(entries, QStringList({"&Move Up", "Move &Down", "&Remove", "&Clear List"}));
    QCOMPARE(keys, QStringList({"Alt+Up", "Alt+Down", "Del", "Alt+C"}));
    QCOMPARE(states, enabled);
    menu->close();
    QCOMPARE(rows(f.form()), before);
}

void KeyboardTest::contextMenuActs_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("Move Up") << "Move Up" << abc("BAC") << 1;
    QTest::newRow("Move Down") << "Move Down" << abc("ACB") << 3;
    QTest::newRow("Remove") << "Remove" << abc("AC") << 2;
    QTest::newRow("Clear List") << "Clear List" << QStringList() << 0;
}

void KeyboardTest::contextMenuActs() {
    QFETCH(QString, entry);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);
    FormFixture f;
    fill(f.form(), kABC);
    QVERIFY(focusOn(f, ui(f).ListView1));
    QMenu* menu = openMenu(f, QStringLiteral("right button"), 2);
    QVERIFY(menu);
    QAction* action = menuEntry(menu, entry);
    QVERIFY(action);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_COMPARE(rows(f.form()), after);
    QCOMPARE(f->rowSelection().selectedRow(), selectedAfter);
    // The right button's press began no drag: moving over the rows afterwards moves nothing.
    for (int row = 1; row <= after.size(); ++row) {
        QTest::mouseMove(viewport(f.form()), pointOf(f.form(), row));
    }
    QCOMPARE(rows(f.form()), after);
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void KeyboardTest::deleteTwice() {
    FormFixture f;
    fill(f.form(), abc("ABCD"));
    QVERIFY(focusOn(f, ui(f).ListView1));
    click(f.form(), 2);
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    QCOMPARE(rows(f.form()), abc("AD"));
    QCOMPARE(f->rowSelection().selectedRow(), 2);
    // At the end of the list the new last row takes over.
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    QCOMPARE(rows(f.form()), QStringList());
}

void KeyboardTest::enteringTheListSelects_data() {
    QTest::addColumn<QString>("before");  // "": nothing done in the list before
    QTest::addColumn<int>("key");         // pressed once in the list, with its modifiers
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selectedAfter");
    const int none = Qt::NoModifier;
    const int alt = static_cast<int>(Qt::AltModifier);
    QTest::newRow("Delete") << "" << +Qt::Key_Delete << none << abc("BC") << 1;
    QTest::newRow("Alt+Down") << "" << +Qt::Key_Down << alt << abc("BAC") << 2;
    QTest::newRow("Down goes to row 2") << "" << +Qt::Key_Down << none << kABC << 2;
    QTest::newRow("Up stays on row 1") << "" << +Qt::Key_Up << none << kABC << 1;
    QTest::newRow("End") << "" << +Qt::Key_End << none << kABC << 3;
    // A row chosen before stays the one, also when it is no longer selected.
    QTest::newRow("row 3 chosen before") << "3" << +Qt::Key_Delete << none << abc("AB") << 2;
    QTest::newRow("row 2 unselected with Ctrl+Space")
        << "2 unselected" << +Qt::Key_Delete << none << abc("AC") << 2;
}

// Tab from the last control into the list: its current row (row 1 the first time) is selected,
// so the keys act on it at once.
void KeyboardTest::enteringTheListSelects() {
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, after);
    QFETCH(int, selectedAfter);
    FormFixture f;
    fill(f.form(), kABC);
    QVERIFY(focusOn(f, ui(f).PushButton2));
    if (!before.isEmpty()) {
        click(f.form(), before.left(1).toInt());
        if (before.endsWith(QLatin1String("unselected"))) {
            QTest::keyClick(ui(f).ListView1, Qt::Key_Space, Qt::ControlModifier);
            QCOMPARE(selectedRows(f), QList<int>());
        }
        ui(f).PushButton2->setFocus(Qt::TabFocusReason);
    }
    QTest::keyClick(ui(f).PushButton2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui(f).ListView1);
    QCOMPARE(selectedRows(f), QList<int>({before.isEmpty() ? 1 : before.left(1).toInt()}));
    QTest::keyClick(ui(f).ListView1, static_cast<Qt::Key>(key),
                    Qt::KeyboardModifiers::fromInt(modifiers));
    QCOMPARE(rows(f.form()), after);
    QCOMPARE(selectedRows(f), QList<int>({selectedAfter}));
}

void KeyboardTest::severalRowsAtOnce_data() {
    QTest::addColumn<QString>("how");  // see selectAs
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("selectedAfter");
    const int none = Qt::NoModifier;
    const int alt = static_cast<int>(Qt::AltModifier);
    const int up = Qt::Key_Up;
    const int down = Qt::Key_Down;
    const int home = Qt::Key_Home;
    const int end = Qt::Key_End;
    const int del = Qt::Key_Delete;
    QTest::newRow("Shift+Down, Delete") << "2-3" << del << none << abc("ADE") << QList<int>{2};
    QTest::newRow("Shift+Down, Alt+Down")
        << "2-3" << down << alt << abc("ADBCE") << QList<int>{3, 4};
    QTest::newRow("Shift+Down, Alt+Up") << "2-3" << up << alt << abc("BCADE") << QList<int>{1, 2};
    QTest::newRow("Shift+Down, Alt+End") << "2-3" << end << alt << abc("ADEBC") << QList<int>{4, 5};
    QTest::newRow("Ctrl+click, Delete") << "2,4" << del << none << abc("ACE") << QList<int>{2};
    QTest::newRow("Ctrl+click, Alt+Up") << "2,4" << up << alt << abc("BADCE") << QList<int>{1, 3};
    QTest::newRow("Ctrl+click, Alt+Down")
        << "2,4" << down << alt << abc("ACBED") << QList<int>{3, 5};
    QTest::newRow("Ctrl+click, Alt+Home")
        << "2,4" << home << alt << abc("BDACE") << QList<int>{1, 2};
    QTest::newRow("Ctrl+click, Alt+End") << "5,2" << end << alt << abc("ACDBE") << QList<int>{4, 5};
    QTest::newRow("first row with others, Alt+Up moves nothing")
        << "1,3" << up << alt << abc("ABCDE") << QList<int>{1, 3};
    QTest::newRow("Ctrl+A, Delete") << "all" << del << none << QStringList() << QList<int>();
    QTest::newRow("Ctrl+A, Alt+Down moves nothing")
        << "all" << down << alt << abc("ABCDE") << QList<int>{1, 2, 3, 4, 5};
    // The menu's entries act on the selection as their keys do.
    QTest::newRow("Ctrl+click, menu's Remove") << "2,4" << 0 << 0 << abc("ACE") << QList<int>{2};
    QTest::newRow("Shift+Down, menu's Move Down")
        << "2-3" << 1 << 0 << abc("ADBCE") << QList<int>{3, 4};
}

void KeyboardTest::severalRowsAtOnce() {
    QFETCH(QString, how);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, selectedAfter);
    FormFixture f;
    QVERIFY(fiveRowsSelectedAs(f, how));
    if (key > 1) {
        QTest::keyClick(ui(f).ListView1, static_cast<Qt::Key>(key),
                        Qt::KeyboardModifiers::fromInt(modifiers));
    } else {
        QTest::keyClick(ui(f).ListView1, Qt::Key_Menu);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QTest::keyClick(menu, key == 0 ? Qt::Key_R : Qt::Key_D);
    }
    QTRY_COMPARE(rows(f.form()), after);
    QCOMPARE(selectedRows(f), selectedAfter);
    if (!selectedAfter.isEmpty()) {
        // The keys go on from a row of the selection.
        QVERIFY(selectedAfter.contains(f->rowSelection().currentRow()));
    }
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void KeyboardTest::dragOfABlock_data() {
    QTest::addColumn<QString>("how");  // see selectAs
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("movedTo");  // 0: released where pressed
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::newRow("two rows down by two") << "2-3" << 2 << 4 << abc("ADEBC") << QList<int>{4, 5};
    QTest::newRow("two rows, held by the second, up")
        << "3-4" << 4 << 2 << abc("CDABE") << QList<int>{1, 2};
    QTest::newRow("no further than the end") << "2-3" << 3 << 5 << abc("ADEBC") << QList<int>{4, 5};
    QTest::newRow("apart, keeping their gap")
        << "1,3" << 1 << 3 << abc("BDAEC") << QList<int>{3, 5};
    // A click on the selection without a move selects the clicked row alone.
    QTest::newRow("a click in the selection") << "2-4" << 3 << 0 << abc("ABCDE") << QList<int>{3};
}

// Dragging one of several selected rows takes them all along, as dragging one row does.
void KeyboardTest::dragOfABlock() {
    QFETCH(QString, how);
    QFETCH(int, pressed);
    QFETCH(int, movedTo);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, selectedAfter);
    FormFixture f;
    QVERIFY(fiveRowsSelectedAs(f, how));
    press(f.form(), pressed);
    if (movedTo > 0) {
        const int step = movedTo > pressed ? 1 : -1;
        for (int row = pressed + step; row != movedTo + step; row += step) {
            moveHeld(f.form(), row);
        }
    }
    release(f.form(), movedTo > 0 ? movedTo : pressed);
    QCOMPARE(rows(f.form()), after);
    QCOMPARE(selectedRows(f), selectedAfter);
}

void KeyboardTest::aPressWithAModifierMovesNoRow_data() {
    QTest::addColumn<Qt::KeyboardModifier>("modifier");
    QTest::newRow("Ctrl") << Qt::ControlModifier;
    QTest::newRow("Shift") << Qt::ShiftModifier;
}

// Ctrl or Shift held while pressing a row and moving on selects; the rows stay where they are.
void KeyboardTest::aPressWithAModifierMovesNoRow() {
    QFETCH(Qt::KeyboardModifier, modifier);
    FormFixture f;
    QVERIFY(fiveRowsSelectedAs(f, QStringLiteral("1")));
    QTest::mousePress(viewport(f.form()), Qt::LeftButton, modifier, pointOf(f.form(), 4));
    moveHeld(f.form(), 5);
    QTest::mouseRelease(viewport(f.form()), Qt::LeftButton, modifier, pointOf(f.form(), 5));
    QCOMPARE(rows(f.form()), abc("ABCDE"));
}

void KeyboardTest::typeAheadByFileName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("found");  // the row selected after typing; from row 1
    QTest::newRow("c finds C.wav") << "c" << 3;
    QTest::newRow("capital C") << "C" << 3;
    QTest::newRow("b finds B.wav") << "b" << 2;
    QTest::newRow("the folder's letters find nothing") << "m" << 1;
    QTest::newRow("a slash finds nothing") << "/" << 1;
}

void KeyboardTest::typeAheadByFileName() {
    QFETCH(QString, typed);
    QFETCH(int, found);
    FormFixture f;
    fill(f.form(), kABC);
    QVERIFY(focusOn(f, ui(f).ListView1));
    click(f.form(), 1);
    QTest::keyClicks(ui(f).ListView1, typed);
    QCOMPARE(selectedRows(f), QList<int>{found});
}

void KeyboardTest::menuFocusByKey_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("focused");  // the entry with the focus as it opens
    QTest::addColumn<QString>("afterEnd");
    QTest::addColumn<QString>("afterHome");
    QTest::newRow("Menu key, middle row") << "Menu key" << 2 << "Move Up"
                                          << "Clear List"
                                          << "Move Up";
    QTest::newRow("Shift+F10, first row") << "Shift+F10" << 1 << "Move Down"
                                          << "Clear List"
                                          << "Move Down";
    QTest::newRow("Menu key, no row") << "Menu key" << 0 << "Clear List"
                                      << "Clear List"
                                      << "Clear List";
    // The mouse points at what it wants.
    QTest::newRow("right button") << "right button" << 2 << ""
                                  << "Clear List"
                                  << "Move Up";
}

void KeyboardTest::menuFocusByKey() {
    QFETCH(QString, how);
    QFETCH(int, row);
    QFETCH(QString, focused);
    QFETCH(QString, afterEnd);
    QFETCH(QString, afterHome);
    FormFixture f;
    fill(f.form(), kABC);
    QVERIFY(focusOn(f, ui(f).ListView1));
    if (row == 0) {
        // Entering the list selects a row; here none is.
        ui(f).ListView1->clearSelection();
    }
    QMenu* menu = openMenu(f, how, row);
    QVERIFY(menu);
    const auto active = [menu] {
        return menu->activeAction() ? entryCaption(menu->activeAction()) : QString();
    };
    QCOMPARE(active(), focused);
    QTest::keyClick(menu, Qt::Key_End);
    QCOMPARE(active(), afterEnd);
    QTest::keyClick(menu, Qt::Key_Home);
    QCOMPARE(active(), afterHome);
    // Return acts on the entry with the focus.
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(rows(f.form()), afterHome == QLatin1String("Move Up")     ? abc("BAC")
                             : afterHome == QLatin1String("Move Down") ? abc("BAC")
                                                                       : QStringList());
}

// The focus coming back from a menu closed with Escape is no entering: a list with no row
// selected stays so.
void KeyboardTest::closingTheMenuLeavesTheSelection() {
    FormFixture f;
    fill(f.form(), kABC);
    QVERIFY(focusOn(f, ui(f).ListView1));
    ui(f).ListView1->clearSelection();
    QMenu* menu = openMenu(f, QStringLiteral("Menu key"), 0);
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), ui(f).ListView1);
    QCOMPARE(selectedRows(f), QList<int>());
}

void KeyboardTest::keys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("boxes");
    const int none = Qt::NoModifier;
    const int ctrl = static_cast<int>(Qt::ControlModifier);
    const int ctrlShift = static_cast<int>(Qt::ControlModifier | Qt::ShiftModifier);
    const int alt = static_cast<int>(Qt::AltModifier);
    const int keypad = static_cast<int>(Qt::KeypadModifier);
    const QStringList noBox;
    const QStringList noFiles = {QStringLiteral("No files added.")};
    QTest::newRow("Return on Clear List")
        << "PushButton4" << +Qt::Key_Return << none << QStringList() << noBox;
    QTest::newRow("Enter on Clear List")
        << "PushButton4" << +Qt::Key_Enter << keypad << QStringList() << noBox;
    QTest::newRow("Return on Add WAV File(s)")
        << "PushButton1" << +Qt::Key_Return << none << kABC << QStringList{"file dialog"};
    QTest::newRow("Ctrl+O") << "ListView1" << +Qt::Key_O << ctrl << kABC
                            << QStringList{"file dialog"};
    QTest::newRow("Ctrl+Shift+O") << "ListView1" << +Qt::Key_O << ctrlShift << kABC
                                  << QStringList{"input box"};
    QTest::newRow("Alt+C") << "ListView1" << +Qt::Key_C << alt << QStringList() << noBox;
    QTest::newRow("Alt+A") << "Text1" << +Qt::Key_A << alt << kABC << QStringList{"file dialog"};
    QTest::newRow("Escape while idle") << "ListView1" << +Qt::Key_Escape << none << kABC << noBox;
}

void KeyboardTest::keys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, after);
    QFETCH(QStringList, boxes);
    FormFixture f;
    fill(f.form(), kABC);
    auto* control = f->findChild<QWidget*>(focus);
    QVERIFY(focusOn(f, control));
    QTest::keyClick(control, static_cast<Qt::Key>(key), Qt::KeyboardModifiers::fromInt(modifiers));
    // A mnemonic presses its button visibly, a moment later.
    QTRY_COMPARE(shownBoxes(f.dialogs()), boxes);
    QTRY_COMPARE(rows(f.form()), after);
}

void KeyboardTest::escapeStopsARun() {
    QTemporaryDir dir;
    StandInConverter converter(
        "#!/bin/sh\n"
        "echo started > \"$5\"\n"
        "trap 'exit 1' TERM\n"
        "while :; do sleep 0.05; done\n");
    FormFixture f;
    ui(f).Option2->setChecked(true);
    f->fileList().AppendFileRow(SoundFiles::makeWav(dir.path(), QStringLiteral("slow.wav")));
    QVERIFY(focusOn(f, ui(f).ListView1));
    // Ctrl+Return starts from anywhere in the window.
    QTest::keyClick(ui(f).ListView1, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(f->conversionRun().IsConverting());
    QTest::keyClick(ui(f).ListView1, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 20000);
    QCOMPARE(shownBoxes(f.dialogs()),
             QStringList{QStringLiteral("Done. Stopped: 0 of 1 files converted.")});
}

void KeyboardTest::doubleClickOnStart_data() {
    QTest::addColumn<int>("interval");  // the desktop's double-click interval, ms
    QTest::addColumn<bool>("stopped");
    QTest::newRow("second click within the interval") << 400 << false;
    QTest::newRow("a Stop click after the interval") << 0 << true;
}

void KeyboardTest::doubleClickOnStart() {
    QFETCH(int, interval);
    QFETCH(bool, stopped);
    QTemporaryDir dir;
    FormFixture f;
    ui(f).Option2->setChecked(true);
    QStringList sources;
    for (const char* name : {"one.wav", "two.wav"}) {
        sources << SoundFiles::makeWav(dir.path(), QLatin1String(name));
        f->fileList().AppendFileRow(sources.last());
    }
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval);
    // Press, release, the double-click press, release.
    QTest::mouseClick(ui(f).PushButton2, Qt::LeftButton);
    QTest::mouseDClick(ui(f).PushButton2, Qt::LeftButton);
    QTest::mouseRelease(ui(f).PushButton2, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 60000);
    const QStringList boxes = shownBoxes(f.dialogs());
    QCOMPARE(boxes.size(), 1);
    if (stopped) {
        QVERIFY2(boxes[0].startsWith(QStringLiteral("Done. Stopped: ")), qPrintable(boxes[0]));
    } else {
        QCOMPARE(boxes[0], QStringLiteral("Done."));
        for (const QString& source : sources) {
            QVERIFY(IsExistingFile(FolderOfPath(source) + StripExtension(FileNameOfPath(source)) +
                                   QStringLiteral(".aif")));
        }
    }
}

void KeyboardTest::tabOrder_data() {
    QTest::addColumn<bool>("beside");
    QTest::addColumn<QStringList>("order");
    // Top to bottom, left to right, "Start Converting" after the choices; round again, with
    // no stop outside the window. The two options are one stop, at the chosen one, and the
    // folder row is left out while it is disabled.
    QTest::newRow("folder chosen")
        << false
        << QStringList({"ListView1", "PushButton1", "PushButton3", "PushButton4", "PushButton5",
                        "Option1", "Text1", "PushButton7", "Check1", "Combo1", "PushButton2",
                        "ListView1", "PushButton1"});
    QTest::newRow("beside the originals")
        << true
        << QStringList({"ListView1", "PushButton1", "PushButton3", "PushButton4", "PushButton5",
                        "Option2", "Combo1", "PushButton2", "ListView1", "PushButton1"});
}

void KeyboardTest::tabOrder() {
    QFETCH(bool, beside);
    QFETCH(QStringList, order);
    FormFixture f;
    (beside ? ui(f).Option2 : ui(f).Option1)->setChecked(true);
    QVERIFY(focusOn(f, &f.form()));
    QStringList visited;
    while (visited.size() < order.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
    // The arrow keys move between the options, choosing as they go.
    QRadioButton* other = beside ? ui(f).Option1 : ui(f).Option2;
    QWidget* chosen = f->findChild<QWidget*>(order[5]);
    chosen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chosen, beside ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), other);
    QVERIFY(other->isChecked());
}

void KeyboardTest::firstKeyRetiresTheHiddenHolder_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("Tab") << +Qt::Key_Tab << "ListView1";
    QTest::newRow("Shift+Tab") << +Qt::Key_Backtab << "PushButton2";
    QTest::newRow("Space") << +Qt::Key_Space << "ListView1";
}

void KeyboardTest::firstKeyRetiresTheHiddenHolder() {
    QFETCH(int, key);
    QFETCH(QString, focusAfter);
    FormFixture f;
    QApplication::setActiveWindow(&f.form());
    QVERIFY(QTest::qWaitForWindowActive(&f.form()));
    // The window opens with the focus on itself: no control looks focused.
    QCOMPARE(QApplication::focusWidget(), &f.form());
    QVERIFY(!f->rect().intersects(ui(f).Command1->geometry()));
    QTest::keyClick(&f.form(), static_cast<Qt::Key>(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QTRY_VERIFY(!f->findChild<QWidget*>(QStringLiteral("Command1")));
    // Backwards round the whole cycle: the holder is never met again.
    for (int step = 0; step < 11; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(f->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(
            f->rect().contains(QRect(QApplication::focusWidget()->mapTo(&f.form(), QPoint(0, 0)),
                                     QApplication::focusWidget()->size())));
    }
}

void KeyboardTest::focusRing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("rows");
    QTest::newRow("empty list") << "ListView1" << false;
    QTest::newRow("list with rows") << "ListView1" << true;
    QTest::newRow("Add WAV File(s)") << "PushButton1" << false;
    QTest::newRow("first option") << "Option1" << false;
    QTest::newRow("folder box") << "Text1" << false;
    QTest::newRow("Start Converting") << "PushButton2" << false;
}

// The ring is drawn around the control in the surface's text colour, and is gone once the
// focus moves on.
void KeyboardTest::focusRing() {
    QFETCH(QString, control);
    QFETCH(bool, rows);
    FormFixture f;
    if (rows) {
        fill(f.form(), kABC);
    }
    auto* widget = f->findChild<QWidget*>(control);
    QVERIFY(focusOn(f, widget));
    const auto pixelBeside = [&] {
        const QPoint left = widget->mapTo(&f.form(), QPoint(-1, widget->height() / 2));
        return f->grab().toImage().pixelColor(left);
    };
    const QColor ring = widget->parentWidget()->palette().color(QPalette::WindowText);
    QTRY_COMPARE(pixelBeside(), ring);
    ui(f).PushButton5->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(pixelBeside() != ring);
}

void KeyboardTest::folderRefusalFocusesTheFolderBox() {
    FormFixture f;
    fill(f.form(), kABC);
    ui(f).Option1->setChecked(true);
    ui(f).Text1->setText(QStringLiteral("/no/such/folder/"));
    QVERIFY(focusOn(f, ui(f).PushButton2));
    QTest::keyClick(ui(f).PushButton2, Qt::Key_Return);
    QCOMPARE(shownBoxes(f.dialogs()),
             QStringList{QStringLiteral("Folder does not exist. Please select another folder.")});
    QCOMPARE(QApplication::focusWidget(), ui(f).Text1);
}

// On a screen smaller than the window (1366x768 at 200 %: 683x384), the window fits the
// available screen, wholly inside it, and its controls scroll into view as Tab reaches them.
// smoke_small_screen runs this on such a screen; elsewhere it is skipped.
void KeyboardTest::windowInsideASmallScreen() {
    FormFixture f;
    const QRect available = f->screen()->availableGeometry();
    const QSize whole = f->findChild<QWidget*>(QStringLiteral("Surface"))->size();
    if (available.height() >= whole.height() && available.width() >= whole.width()) {
        QSKIP("the screen holds the whole window; smoke_small_screen runs this on a small one");
    }
    QTRY_VERIFY2(available.contains(f->frameGeometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 on %5,%6 %7x%8")
                                .arg(f->frameGeometry().x())
                                .arg(f->frameGeometry().y())
                                .arg(f->frameGeometry().width())
                                .arg(f->frameGeometry().height())
                                .arg(available.x())
                                .arg(available.y())
                                .arg(available.width())
                                .arg(available.height())));
    // No window manager on the private server: the window is made active by hand.
    QApplication::setActiveWindow(&f.form());
    QTRY_VERIFY(f->isActiveWindow());
    ui(f).ListView1->setFocus(Qt::TabFocusReason);
    // Round the Tab cycle: each control shows whole in the window as it gets the focus.
    for (int step = 0; step < 12; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        const QRect shown(focused->mapTo(&f.form(), QPoint(0, 0)), focused->size());
        QVERIFY2(f->rect().contains(shown), qPrintable(focused->objectName()));
    }
    // The bar at the bottom can be scrolled to.
    auto* scroller = f->findChild<QScrollArea*>(QStringLiteral("Scroller"));
    QVERIFY(scroller);
    scroller->ensureWidgetVisible(ui(f).ProgressBar1, 0, 0);
    const QRect bar(ui(f).ProgressBar1->mapTo(&f.form(), QPoint(0, 0)), ui(f).ProgressBar1->size());
    QVERIFY(f->rect().contains(bar));
}

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
