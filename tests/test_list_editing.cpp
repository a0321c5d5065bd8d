/*
 * Qt Test cases that drive the file list form through real key presses, mouse clicks and a button
 * click, then check the list rows, the selected row, the mouse pointer and that no message box
 * appeared. Each test builds a fresh FormFixture, fills the list with paths and, if needed, calls
 * beginBusy before sending any input, so the busy state is already in place when the input
 * arrives. Each data-driven test pairs a _data method, which declares columns and rows, with a
 * test method that fetches them by the same names and types.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "app/TextProgressBar.h"
#include "common/MousePointer.h"
#include "common/RowSelection.h"
#include "listui/RowReordering.h"
#include "support/FormFixture.h"
#include "support/ListMouse.h"

using namespace ListMouse;

namespace {

// Removing the middle path leaves the first and third, the ac list used below.
const QStringList kThree = {QStringLiteral("/music/a.wav"), QStringLiteral("/music/b.wav"),
                            QStringLiteral("/music/c.wav")};

}  // namespace

class ListEditingTest : public QObject {
    Q_OBJECT
private slots:
    void removeSelectedRow_data();
    void removeSelectedRow();
    void deleteAfterRemovingTheOnlyRow();
    void clearList_data();
    void clearList();
};

namespace {

// The key column's stand-in for a double-click in the list.
constexpr int kDoubleClick = 0;

}  // namespace

// Click rows are 1-based, as "the only row" uses 1 and removing row 2 of three drops b.wav. The
// rows cover Delete with each modifier, keys that must remove nothing, double-click removal, and
// both input kinds while busy, where the list must stay as it was.
void ListEditingTest::removeSelectedRow_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("clickedRow");  // 0: no row clicked, so none selected
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("after");
    const QStringList none;
    const QStringList ac = {kThree[0], kThree[2]};
    const int plain = Qt::NoModifier;
    const int shift = static_cast<int>(Qt::ShiftModifier);
    const int ctrl = static_cast<int>(Qt::ControlModifier);
    const int keypad = static_cast<int>(Qt::KeypadModifier);
    // The unary plus turns the key enum into an int, matching the int type declared for the key
    // column.
    QTest::newRow("Delete, empty list") << none << 0 << +Qt::Key_Delete << plain << false << none;
    QTest::newRow("Delete, no row selected")
        << kThree << 0 << +Qt::Key_Delete << plain << false << kThree;
    QTest::newRow("Delete, the only row")
        << kThree.mid(0, 1) << 1 << +Qt::Key_Delete << plain << false << none;
    QTest::newRow("Delete, row 2 of three")
        << kThree << 2 << +Qt::Key_Delete << plain << false << ac;
    QTest::newRow("Delete, last row")
        << kThree << 3 << +Qt::Key_Delete << plain << false << kThree.mid(0, 2);
    QTest::newRow("Shift+Delete") << kThree << 2 << +Qt::Key_Delete << shift << false << ac;
    QTest::newRow("Ctrl+Delete") << kThree << 2 << +Qt::Key_Delete << ctrl << false << ac;
    QTest::newRow("Ctrl+Shift+Delete")
        << kThree << 2 << +Qt::Key_Delete << (ctrl | shift) << false << ac;
    QTest::newRow("keypad Delete") << kThree << 2 << +Qt::Key_Delete << keypad << false << ac;
    // Backspace, Ctrl+Backspace and D leave the list as it was, so only Delete removes a row, with
    // or without modifiers.
    QTest::newRow("Backspace") << kThree << 2 << +Qt::Key_Backspace << plain << false << kThree;
    QTest::newRow("Ctrl+Backspace") << kThree << 2 << +Qt::Key_Backspace << ctrl << false << kThree;
    QTest::newRow("D") << kThree << 2 << +Qt::Key_D << plain << false << kThree;
    QTest::newRow("Delete under the hourglass")
        << kThree << 2 << +Qt::Key_Delete << plain << true << kThree;
    QTest::newRow("double-click, empty list")
        << none << 0 << kDoubleClick << plain << false << none;
    QTest::newRow("double-click, the only row")
        << kThree.mid(0, 1) << 1 << kDoubleClick << plain << false << none;
    QTest::newRow("double-click, row 2 of three")
        << kThree << 2 << kDoubleClick << plain << false << ac;
    // With clickedRow 0 the double-click lands on no row, so nothing is selected and nothing is
    // removed.
    QTest::newRow("double-click below the rows, none selected")
        << kThree << 0 << kDoubleClick << plain << false << kThree;
    QTest::newRow("double-click under the hourglass")
        << kThree << 2 << kDoubleClick << plain << true << kThree;
}

void ListEditingTest::removeSelectedRow() {
    QFETCH(QStringList, before);
    QFETCH(int, clickedRow);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, busy);
    QFETCH(QStringList, after);
    FormFixture f;
    fill(f.form(), before);
    if (busy) {
        f->beginBusy();
    }
    // The key column carries 0 for a double-click, so one column picks both the input kind and the
    // key.
    if (key == kDoubleClick) {
        // The first click of the double-click selects the row under the pointer.
        doubleClick(f.form(), clickedRow);
    } else {
        // The selection is checked before the key press, so a failed click is reported apart from
        // a failed removal.
        if (clickedRow > 0) {
            click(f.form(), clickedRow);
            QCOMPARE(f->rowSelection().selectedRow(), clickedRow);
        }
        // Keys go to ListView1, and fromInt rebuilds the modifier flags from the int column.
        QTest::keyClick(ui(f).ListView1, static_cast<Qt::Key>(key),
                        Qt::KeyboardModifiers::fromInt(modifiers));
    }
    QCOMPARE(rows(f.form()), after);
    // Clicking row 3 of three and deleting leaves two rows, so min(3, 2) = 2 expects the new last
    // row; deleting row 2 of three gives min(2, 3) = 2, the former row 3.
    if (after != before) {
        // The row that moved into the removed one's place is selected (the new last row when
        // the last one went), so Delete can go on.
        QCOMPARE(f->rowSelection().selectedRow(),
                 std::min(clickedRow, static_cast<int>(after.size())));
    }
    // While busy, removal attempts must not reset the hourglass pointer.
    QCOMPARE(f->mousePointer(), busy ? MousePointer::kHourglass : MousePointer::kDefault);
    QVERIFY(f.dialogs().boxes.isEmpty());
}

// Delete and a double-click on an already empty list must neither remove anything nor raise a
// message box, and later fills must still work.
void ListEditingTest::deleteAfterRemovingTheOnlyRow() {
    FormFixture f;
    fill(f.form(), kThree.mid(0, 1));
    click(f.form(), 1);
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    QCOMPARE(f->fileList().rowCount(), 0);
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    doubleClick(f.form(), 0);
    QCOMPARE(f->fileList().rowCount(), 0);
    // Rows added afterwards are whole and a removal works again.
    fill(f.form(), kThree);
    click(f.form(), 3);
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    QCOMPARE(rows(f.form()), kThree.mid(0, 2));
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void ListEditingTest::clearList_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("three rows") << kThree << false << QStringList();
    QTest::newRow("empty list") << QStringList() << false << QStringList();
    // While busy, the clear button leaves all three rows.
    QTest::newRow("under the hourglass") << kThree << true << kThree;
}

void ListEditingTest::clearList() {
    QFETCH(QStringList, before);
    QFETCH(bool, busy);
    QFETCH(QStringList, after);
    FormFixture f;
    fill(f.form(), before);
    // Row 2 is only clicked when rows exist, so a row is selected at the moment of clearing.
    if (!before.isEmpty()) {
        click(f.form(), 2);
    }
    // The output folder, progress value and progress text are set first so the checks after the
    // click can show the clear leaves them alone.
    ui(f).Text1->setText(QStringLiteral("/tmp/out/"));
    ui(f).ProgressBar1->setValue(40);
    ui(f).ProgressBar1->setText(QStringLiteral("Processing: b.wav"));
    if (busy) {
        f->beginBusy();
    }
    QTest::mouseClick(ui(f).PushButton4, Qt::LeftButton);
    QCOMPARE(rows(f.form()), after);
    // Only the list changes.
    QCOMPARE(ui(f).Text1->text(), QStringLiteral("/tmp/out/"));
    QCOMPARE(ui(f).ProgressBar1->value(), 40);
    QCOMPARE(ui(f).ProgressBar1->text(), QStringLiteral("Processing: b.wav"));
    QCOMPARE(f->mousePointer(), busy ? MousePointer::kHourglass : MousePointer::kDefault);
    QVERIFY(f.dialogs().boxes.isEmpty());
    // The drag state is only checked when a clear actually took place.
    if (!busy) {
        // A row dragged before the clearing is gone with it.
        QVERIFY(!f->rowReordering().DraggedRow.isValid());
    }
}

// QTEST_MAIN supplies main and runs each private slot; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(ListEditingTest)
#include "test_list_editing.moc"
