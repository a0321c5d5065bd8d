#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "common/MousePointer.h"
#include "common/RowSelection.h"
#include "listui/RowReordering.h"
#include "support/FormFixture.h"
#include "support/ListMouse.h"

using namespace ListMouse;

namespace {

const QStringList kABCDE = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                            QStringLiteral("D"), QStringLiteral("E")};

QStringList tracks(int count) {
    QStringList texts;
    for (int n = 1; n <= count; ++n) {
        texts << QStringLiteral("/music/track %1.wav").arg(n, 2, 10, QLatin1Char('0'));
    }
    return texts;
}

int scrollValue(Form1& form) {
    return ui(form).ListView1->verticalScrollBar()->value();
}

Qt::CursorShape listPointer(Form1& form) {
    return ui(form).ListView1->cursor().shape();
}

// The rows of one drag: the dragged row, the row it lands on, and the row that a scroll should
// bring into view (0: none).
struct Landing {
    int dragged = 0;
    int target = 0;
    int revealed = 0;
};

// Scrolls the list and picks the rows for a landing of the scroll table: "first" row 1 at the
// top; "top" row 4 at the top with row 3 hidden above it; "bottom" the last fully shown row with
// the next one hidden; "last" the last row of the list at the bottom; "partly" the row below the
// bottom row, partly shown.
Landing arrangeLanding(Form1& form, const QString& landing) {
    QTreeView* view = ui(form).ListView1;
    const int count = form.fileList().rowCount();
    if (landing == QLatin1String("first")) {
        return {3, 1, 0};
    }
    if (landing == QLatin1String("top")) {
        view->scrollTo(form.listModel()->index(3), QAbstractItemView::PositionAtTop);
        return {6, 4, 3};
    }
    if (landing == QLatin1String("last")) {
        view->scrollToBottom();
        return {count - 2, count, 0};
    }
    int bottom = 1;
    while (fullyVisible(form, bottom + 1)) {
        ++bottom;
    }
    if (landing == QLatin1String("bottom")) {
        return {bottom - 2, bottom, bottom + 1};
    }
    return {bottom - 1, bottom + 1, 0};  // partly
}

// The part of a row that the list shows.
QRect shownPart(Form1& form, int row) {
    return ui(form)
        .ListView1->visualRect(form.listModel()->index(row - 1))
        .intersected(viewport(form)->rect());
}

// With the button held, the pointer moves into the top of the shown part and is released there.
void landOn(Form1& form, const QRect& shown) {
    const QPoint at(shown.center().x(), shown.top() + 1);
    QTest::mouseMove(viewport(form), at);
    QTest::mouseRelease(viewport(form), Qt::LeftButton, {}, at);
}

}  // namespace

class RowReorderingTest : public QObject {
    Q_OBJECT
private slots:
    void reorder_data();
    void reorder();
    void nothingAfterRelease();
    void worksUnderTheHourglass();
    void outsideTheShownRowsNothingMoves();
    void scrollByScreenHeight_data();
    void scrollByScreenHeight();
    void removedDraggedRowDragsNothing_data();
    void removedDraggedRowDragsNothing();
    void draggedRowFollowsItsRow();
    void dragPointer_data();
    void dragPointer();
    void dragPointerReadAtEveryRowClick();
    void outgoingDragOffDropsStillAccepted();
};

void RowReorderingTest::reorder_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("clickedFirst");  // a row clicked and released before; 0: none
    QTest::addColumn<int>("pressedAt");     // 0: the empty space below the rows
    QTest::addColumn<int>("button");
    QTest::addColumn<QList<int>>("moves");  // rows moved over with the button held; 0: empty
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("selected");
    const int left = Qt::LeftButton;
    QTest::newRow("row 3 down over rows 4 and 5")
        << kABCDE << 0 << 3 << left << QList<int>{3, 4, 4, 5}
        << QStringList{"A", "B", "D", "E", "C"} << 5;
    QTest::newRow("row 4 up to the top") << kABCDE << 0 << 4 << left << QList<int>{3, 2, 1}
                                         << QStringList{"D", "A", "B", "C", "E"} << 1;
    QTest::newRow("down and back") << kABCDE << 0 << 2 << left << QList<int>{3, 2} << kABCDE << 2;
    QTest::newRow("a jump from row 2 to row 5 exchanges only those")
        << kABCDE << 0 << 2 << left << QList<int>{5} << QStringList{"A", "E", "C", "D", "B"} << 5;
    QTest::newRow("equal text stops it") << QStringList{"A", "B", "A", "C"} << 0 << 1 << left
                                         << QList<int>{3} << QStringList{"A", "B", "A", "C"} << 1;
    QTest::newRow("equal text stops only that movement")
        << QStringList{"A", "B", "A", "C"} << 0 << 1 << left << QList<int>{3, 2}
        << QStringList{"B", "A", "A", "C"} << 2;
    QTest::newRow("nothing before the first row click")
        << kABCDE << 0 << 0 << left << QList<int>{1, 2, 3, 5} << kABCDE << 0;
    QTest::newRow("a press on empty space moves the last clicked row")
        << kABCDE << 2 << 0 << left << QList<int>{4} << QStringList{"A", "D", "C", "B", "E"} << 4;
    QTest::newRow("over empty space nothing moves")
        << kABCDE << 0 << 2 << left << QList<int>{0} << kABCDE << 2;
    QTest::newRow("the right button drags too")
        << kABCDE << 0 << 3 << int(Qt::RightButton) << QList<int>{4}
        << QStringList{"A", "B", "D", "C", "E"} << 4;
}

void RowReorderingTest::reorder() {
    QFETCH(QStringList, before);
    QFETCH(int, clickedFirst);
    QFETCH(int, pressedAt);
    QFETCH(int, button);
    QFETCH(QList<int>, moves);
    QFETCH(QStringList, after);
    QFETCH(int, selected);
    FormFixture f;
    fill(f.form(), before);
    const auto mouseButton = static_cast<Qt::MouseButton>(button);
    if (clickedFirst > 0) {
        click(f.form(), clickedFirst);
    }
    press(f.form(), pressedAt, mouseButton);
    QVERIFY(f->rowReordering().Dragging);
    for (const int row : moves) {
        moveHeld(f.form(), row);
    }
    QCOMPARE(rows(f.form()), after);
    QCOMPARE(f->rowSelection().selectedRow(), selected);
    release(f.form(), moves.last(), mouseButton);
    QVERIFY(!f->rowReordering().Dragging);
    QCOMPARE(rows(f.form()), after);
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void RowReorderingTest::nothingAfterRelease() {
    FormFixture f;
    fill(f.form(), kABCDE);
    press(f.form(), 3);
    QCOMPARE(listPointer(f.form()), Qt::ClosedHandCursor);
    moveHeld(f.form(), 4);
    release(f.form(), 4);
    const QStringList moved = {"A", "B", "D", "C", "E"};
    QCOMPARE(rows(f.form()), moved);
    QCOMPARE(listPointer(f.form()), Qt::ArrowCursor);
    for (const int row : {1, 5, 2}) {
        // Each movement reaches the list: it puts the window's pointer back to the default.
        f->setMousePointer(MousePointer::kCustom);
        QTest::mouseMove(viewport(f.form()), pointOf(f.form(), row));
        QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    }
    QCOMPARE(rows(f.form()), moved);
    QCOMPARE(f->rowSelection().selectedRow(), 4);
    QCOMPARE(listPointer(f.form()), Qt::ArrowCursor);
}

void RowReorderingTest::worksUnderTheHourglass() {
    FormFixture f;
    fill(f.form(), kABCDE);
    // As during a folder walk or a conversion run.
    f->beginBusy();
    press(f.form(), 1);
    moveHeld(f.form(), 2);
    moveHeld(f.form(), 3);
    release(f.form(), 3);
    QCOMPARE(rows(f.form()), (QStringList{"B", "C", "A", "D", "E"}));
    QCOMPARE(f->rowSelection().selectedRow(), 3);
    QCOMPARE(f->mousePointer(), MousePointer::kHourglass);
}

void RowReorderingTest::outsideTheShownRowsNothingMoves() {
    FormFixture f;
    fill(f.form(), tracks(40));
    ui(f).ListView1->scrollTo(f->listModel()->index(9), QAbstractItemView::PositionAtTop);
    const QStringList before = rows(f.form());
    const int scrolled = scrollValue(f.form());
    f->rowReordering().screenCursorPosition = [] { return QPoint(0, 330); };
    press(f.form(), 12);
    // The view still reports movements there while the button is held; rows hidden above and
    // below the shown ones, the header and the space right of the column are on no row.
    const QRect shown = viewport(f.form())->rect();
    const int x = pointOf(f.form(), 12).x();
    for (const QPoint& at : {QPoint(x, -2), QPoint(x, -30), QPoint(x, -200),
                             QPoint(x, shown.bottom() + 2), QPoint(x, shown.bottom() + 40),
                             QPoint(ui(f).ListView1->columnWidth(0) + 5, pointOf(f.form(), 11).y()),
                             QPoint(-5, pointOf(f.form(), 11).y())}) {
        QTest::mouseMove(viewport(f.form()), at);
        QCOMPARE(rows(f.form()), before);
    }
    // Back over a shown row the drag goes on.
    moveHeld(f.form(), 11);
    release(f.form(), 11);
    QCOMPARE(f->fileList().rowPath(11), before[11]);
    QCOMPARE(f->fileList().rowPath(12), before[10]);
    QCOMPARE(scrollValue(f.form()), scrolled);
}

void RowReorderingTest::scrollByScreenHeight_data() {
    QTest::addColumn<int>("screenY");
    QTest::addColumn<QString>("landing");  // where the exchange lands: see arrangeLanding
    QTest::addColumn<bool>("equalText");   // the landing row holds the dragged text already
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("304, row 1") << 304 << "first" << false << false;
    QTest::newRow("304, row 4 shows row 3") << 304 << "top" << false << true;
    QTest::newRow("0, row 4 shows row 3") << 0 << "top" << false << true;
    QTest::newRow("305, row 4") << 305 << "top" << false << false;
    QTest::newRow("364, row 4") << 364 << "top" << false << false;
    QTest::newRow("305, bottom row") << 305 << "bottom" << false << false;
    QTest::newRow("364, bottom row") << 364 << "bottom" << false << false;
    QTest::newRow("365, bottom row shows the next") << 365 << "bottom" << false << true;
    QTest::newRow("2000, bottom row shows the next") << 2000 << "bottom" << false << true;
    QTest::newRow("365, last row") << 365 << "last" << false << false;
    QTest::newRow("305, partly shown row stays partly shown") << 305 << "partly" << false << false;
    QTest::newRow("364, partly shown row stays partly shown") << 364 << "partly" << false << false;
    QTest::newRow("304, no exchange") << 304 << "top" << true << false;
    QTest::newRow("365, no exchange") << 365 << "bottom" << true << false;
}

void RowReorderingTest::scrollByScreenHeight() {
    QFETCH(int, screenY);
    QFETCH(QString, landing);
    QFETCH(bool, equalText);
    QFETCH(bool, scrolls);
    FormFixture f;
    fill(f.form(), tracks(40));
    const Landing row = arrangeLanding(f.form(), landing);
    const QRect shown = shownPart(f.form(), row.target);
    if (shown.height() < 2) {
        QSKIP("the list shows no partial row at this font size");
    }
    QVERIFY(fullyVisible(f.form(), row.dragged));
    QCOMPARE(fullyVisible(f.form(), row.target), landing != QLatin1String("partly"));
    if (row.revealed > 0) {
        QVERIFY(!fullyVisible(f.form(), row.revealed));
    }
    if (equalText) {
        f->fileList().setRowPath(row.dragged, f->fileList().rowPath(row.target));
    }
    const QStringList before = rows(f.form());
    // Anywhere across the screen: only the height counts.
    f->rowReordering().screenCursorPosition = [screenY] { return QPoint(3000, screenY); };

    press(f.form(), row.dragged);
    const int scrolledBefore = scrollValue(f.form());
    landOn(f.form(), shown);

    if (equalText) {
        QCOMPARE(rows(f.form()), before);
    } else {
        QCOMPARE(f->fileList().rowPath(row.target), before[row.dragged - 1]);
        QCOMPARE(f->fileList().rowPath(row.dragged), before[row.target - 1]);
        QCOMPARE(f->rowSelection().selectedRow(), row.target);
    }
    if (scrolls) {
        QVERIFY(fullyVisible(f.form(), row.revealed));
        // The least amount: one row.
        QCOMPARE(qAbs(scrollValue(f.form()) - scrolledBefore), 1);
    } else {
        QCOMPARE(scrollValue(f.form()), scrolledBefore);
    }
}

void RowReorderingTest::removedDraggedRowDragsNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Delete with the button held") << "held";
    QTest::newRow("Delete after the click") << "delete";
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("Clear List, rows added again") << "clear";
}

void RowReorderingTest::removedDraggedRowDragsNothing() {
    QFETCH(QString, how);
    FormFixture f;
    fill(f.form(), kABCDE);
    QStringList expected = {"A", "B", "D", "E"};
    if (how == QLatin1String("held")) {
        press(f.form(), 3);
        QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    } else {
        if (how == QLatin1String("double-click")) {
            doubleClick(f.form(), 3);
        } else {
            click(f.form(), 3);
            if (how == QLatin1String("delete")) {
                QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
            } else {
                QTest::mouseClick(ui(f).PushButton4, Qt::LeftButton);
                fill(f.form(), kABCDE);
                expected = kABCDE;
            }
        }
        press(f.form(), 0);
    }
    QVERIFY(!f->rowReordering().DraggedRow.isValid());
    QCOMPARE(rows(f.form()), expected);
    for (int row = 1; row <= expected.size(); ++row) {
        moveHeld(f.form(), row);
    }
    moveHeld(f.form(), 0);
    release(f.form(), 0);
    QCOMPARE(rows(f.form()), expected);
    // Delete selects the row that took the removed one's place; a press below the rows
    // selects none.
    QCOMPARE(f->rowSelection().selectedRow(), how == QLatin1String("held") ? 3 : 0);
    QVERIFY(f.dialogs().boxes.isEmpty());
    // The next row click drags again.
    press(f.form(), 1);
    moveHeld(f.form(), 2);
    release(f.form(), 2);
    QCOMPARE(f->fileList().rowPath(2), expected[0]);
}

void RowReorderingTest::draggedRowFollowsItsRow() {
    FormFixture f;
    fill(f.form(), kABCDE);
    click(f.form(), 4);
    // The keyboard selects row 1 without a row click; Delete removes it, so "D" is now row 3.
    QTest::keyClick(ui(f).ListView1, Qt::Key_Home);
    QCOMPARE(f->rowSelection().selectedRow(), 1);
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    QCOMPARE(rows(f.form()), (QStringList{"B", "C", "D", "E"}));
    QCOMPARE(f->rowReordering().DraggedRow.row(), 2);
    press(f.form(), 0);
    moveHeld(f.form(), 1);
    release(f.form(), 1);
    QCOMPARE(rows(f.form()), (QStringList{"D", "C", "B", "E"}));
    QCOMPARE(f->rowSelection().selectedRow(), 1);
}

void RowReorderingTest::dragPointer_data() {
    QTest::addColumn<QString>("file");  // what lies as "drag.ico" beside the program
    QTest::addColumn<int>("shape");
    QTest::newRow("no file") << "" << int(Qt::ClosedHandCursor);
    QTest::newRow("an icon") << "ico" << int(Qt::BitmapCursor);
    QTest::newRow("not an image") << "garbage" << int(Qt::ClosedHandCursor);
    QTest::newRow("a folder") << "folder" << int(Qt::ClosedHandCursor);
}

void RowReorderingTest::dragPointer() {
    QFETCH(QString, file);
    QFETCH(int, shape);
    FormFixture f;
    const QString path = f.programFolder() + QStringLiteral("/drag.ico");
    if (file == QLatin1String("ico")) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(path, "ICO"));
    } else if (file == QLatin1String("garbage")) {
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not an icon");
    } else if (file == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    }
    fill(f.form(), kABCDE);
    press(f.form(), 2);
    QCOMPARE(int(listPointer(f.form())), shape);
    // The pointer image never stops the row click: the row still drags.
    moveHeld(f.form(), 3);
    QCOMPARE(int(listPointer(f.form())), shape);
    release(f.form(), 3);
    QCOMPARE(listPointer(f.form()), Qt::ArrowCursor);
    QCOMPARE(rows(f.form()), (QStringList{"A", "C", "B", "D", "E"}));
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void RowReorderingTest::dragPointerReadAtEveryRowClick() {
    FormFixture f;
    fill(f.form(), kABCDE);
    QCOMPARE(listPointer(f.form()), Qt::ArrowCursor);
    QVERIFY(!ui(f).ListView1->testAttribute(Qt::WA_SetCursor));
    click(f.form(), 1);
    QCOMPARE(listPointer(f.form()), Qt::ArrowCursor);
    const QString path = f.programFolder() + QStringLiteral("/drag.ico");
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(path, "ICO"));
    press(f.form(), 2);
    QCOMPARE(listPointer(f.form()), Qt::BitmapCursor);
    QCOMPARE(ui(f).ListView1->cursor().pixmap().size(), QSize(32, 32));
    release(f.form(), 2);
    QVERIFY(QFile::remove(path));
    press(f.form(), 3);
    QCOMPARE(listPointer(f.form()), Qt::ClosedHandCursor);
    release(f.form(), 3);
}

void RowReorderingTest::outgoingDragOffDropsStillAccepted() {
    FormFixture f;
    fill(f.form(), kABCDE);
    ui(f).ListView1->setDragEnabled(true);
    press(f.form(), 2);
    QVERIFY(!ui(f).ListView1->dragEnabled());
    QVERIFY(ui(f).ListView1->acceptDrops());
    // A long movement far beyond the start distance starts no drag of the row out of the list
    // (a QDrag would block here in its own loop): it keeps exchanging rows.
    moveHeld(f.form(), 5);
    moveHeld(f.form(), 1);
    release(f.form(), 1);
    QCOMPARE(rows(f.form()), (QStringList{"B", "E", "C", "D", "A"}));
    QVERIFY(ui(f).ListView1->acceptDrops());
}

QTEST_MAIN(RowReorderingTest)
#include "test_row_reordering.moc"
