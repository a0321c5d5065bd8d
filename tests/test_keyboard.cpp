// Everything by keyboard: rows moved by Alt+Up/Down and the list's context menu, Return and
// Enter on buttons, the window's shortcuts and mnemonics, Escape during a run, the Tab order,
// the focus ring, and where the focus goes after a removal or a refusal.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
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

// A menu entry's caption and the key shown beside it.
QString entryCaption(const QAction* action) {
    return action->text().section(QLatin1Char('\t'), 0, 0);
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
    if (busy) {
        f->beginBusy();
    }
    QMenu* menu = openMenu(f, how, row);
    QVERIFY(menu);
    QStringList entries;
    QString states;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            entries << action->text();
            states += action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        }
    }
    // Each entry shows its key.
    QCOMPARE(entries, QStringList({"Move Up\tAlt+Up", "Move Down\tAlt+Down", "Remove\tDel",
                                   "Clear List\tAlt+C"}));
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
    QVERIFY(focusOn(f, ui(f).Command1));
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
    QVERIFY(focusOn(f, ui(f).Command1));
    // The window opens with no visible control focused.
    QVERIFY(!f->rect().intersects(ui(f).Command1->geometry()));
    QTest::keyClick(ui(f).Command1, static_cast<Qt::Key>(key));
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

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
