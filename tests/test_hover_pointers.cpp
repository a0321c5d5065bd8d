#include <QBuffer>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include "app/TextProgressBar.h"
#include "common/MousePointer.h"
#include "support/FormFixture.h"
#include "support/ListMouse.h"

namespace {

constexpr int kDefault = MousePointer::kDefault;
constexpr int kHand = MousePointer::kCustom;
constexpr int kHourglass = MousePointer::kHourglass;

// The widget a name stands for; the list's rows live in its viewport.
QWidget* control(Form1& form, const QString& name) {
    if (name == QLatin1String("Form1")) {
        return &form;
    }
    if (name == QLatin1String("ListView1")) {
        return ui(form).ListView1->viewport();
    }
    return form.findChild<QWidget*>(name);
}

// Moves the pointer (no button held) to a point of a control, by way of a place outside the
// window so that the movement is a real one even when the pointer was there already.
void hoverOver(Form1& form, const QString& name, QPoint at = QPoint()) {
    QWidget* widget = control(form, name);
    QVERIFY2(widget, qPrintable(name));
    QTest::mouseMove(&form, QPoint(form.width() + 40, form.height() + 40));
    QTest::mouseMove(widget, at.isNull() ? widget->rect().center() : at);
}

}  // namespace

class HoverPointersTest : public QObject {
    Q_OBJECT
private slots:
    void hover_data();
    void hover();
    void handStaysOverOptionButtonsAndBar();
    void hourglassStaysDuringWorkThenHandAgain();
    void listMovementResetsFirst();
    void handPointer_data();
    void handPointer();
};

void HoverPointersTest::hover_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");  // null: the middle of the control
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    const QStringList buttons = {"PushButton1", "PushButton2", "PushButton3",
                                 "PushButton4", "PushButton5", "PushButton7"};
    for (const QString& button : buttons) {
        QTest::addRow("%s from default", qPrintable(button))
            << button << QPoint() << kDefault << kHand;
        QTest::addRow("%s from the hand", qPrintable(button))
            << button << QPoint() << kHand << kHand;
        QTest::addRow("%s from the arrow", qPrintable(button))
            << button << QPoint() << int(MousePointer::kArrow) << kHand;
        QTest::addRow("%s under the hourglass", qPrintable(button))
            << button << QPoint() << kHourglass << kHourglass;
    }
    // Points on each surface that no child control covers.
    const QList<std::pair<QString, QPoint>> surfaces = {{"Form1", QPoint(4, 300)},
                                                        {"Frame5", QPoint(6, 60)},
                                                        {"Frame1", QPoint(6, 30)},
                                                        {"Text1", QPoint()},
                                                        {"ListView1", QPoint(40, 10)}};
    for (const auto& [name, at] : surfaces) {
        QTest::addRow("%s from the hand", qPrintable(name)) << name << at << kHand << kDefault;
        QTest::addRow("%s from default", qPrintable(name)) << name << at << kDefault << kDefault;
        QTest::addRow("%s under the hourglass", qPrintable(name))
            << name << at << kHourglass << kHourglass;
    }
    for (const QString& name : QStringList{"Option1", "Option2", "ProgressBar1"}) {
        QTest::addRow("%s keeps the hand", qPrintable(name)) << name << QPoint() << kHand << kHand;
        QTest::addRow("%s keeps the default", qPrintable(name))
            << name << QPoint() << kDefault << kDefault;
        QTest::addRow("%s keeps the hourglass", qPrintable(name))
            << name << QPoint() << kHourglass << kHourglass;
    }
}

void HoverPointersTest::hover() {
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(int, before);
    QFETCH(int, after);
    FormFixture f;
    ListMouse::fill(f.form(), {QStringLiteral("/music/a.wav")});
    // The place outside the window is no surface of it: nothing changes there.
    if (before == kHourglass) {
        f->beginBusy();
    } else {
        f->setMousePointer(before);
    }
    QTest::mouseMove(&f.form(), QPoint(f->width() + 40, f->height() + 40));
    QCOMPARE(f->mousePointer(), before);
    hoverOver(f.form(), name, at);
    QCOMPARE(f->mousePointer(), after);
    const Qt::CursorShape shapes[] = {Qt::ArrowCursor, Qt::PointingHandCursor, Qt::WaitCursor};
    const Qt::CursorShape shape =
        after == kHand ? shapes[1] : (after == kHourglass ? shapes[2] : shapes[0]);
    QCOMPARE(f->cursor().shape(), shape);
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void HoverPointersTest::handStaysOverOptionButtonsAndBar() {
    FormFixture f;
    hoverOver(f.form(), QStringLiteral("PushButton1"));
    QCOMPARE(f->mousePointer(), kHand);
    // Straight on to the option buttons and the bar: the hand stays ...
    QTest::mouseMove(ui(f).Option1, ui(f).Option1->rect().center());
    QCOMPARE(f->mousePointer(), kHand);
    QTest::mouseMove(ui(f).Option2, ui(f).Option2->rect().center());
    QTest::mouseMove(ui(f).ProgressBar1, ui(f).ProgressBar1->rect().center());
    QCOMPARE(f->mousePointer(), kHand);
    // ... until the pointer reaches a frame.
    QTest::mouseMove(ui(f).Frame5, QPoint(6, 60));
    QCOMPARE(f->mousePointer(), kDefault);
    QCOMPARE(f->cursor().shape(), Qt::ArrowCursor);
}

void HoverPointersTest::hourglassStaysDuringWorkThenHandAgain() {
    FormFixture f;
    ListMouse::fill(f.form(), {QStringLiteral("/music/a.wav"), QStringLiteral("/music/b.wav")});
    // A folder walk or a conversion run shows the hourglass while it works.
    f->beginBusy();
    for (const QString& name : QStringList{"PushButton2", "Frame5", "PushButton7", "Text1",
                                           "ListView1", "Form1", "PushButton3"}) {
        hoverOver(f.form(), name, name == QLatin1String("Frame5") ? QPoint(6, 60) : QPoint());
        QCOMPARE(f->mousePointer(), kHourglass);
        QCOMPARE(f->cursor().shape(), Qt::WaitCursor);
    }
    // The work ends and sets the default; the next movement over a button shows the hand.
    f->endBusy();
    QCOMPARE(f->mousePointer(), kDefault);
    QTest::mouseMove(ui(f).PushButton3, QPoint(10, 10));
    QCOMPARE(f->mousePointer(), kHand);
}

void HoverPointersTest::listMovementResetsFirst() {
    FormFixture f;
    ListMouse::fill(f.form(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    f->setMousePointer(kHand);
    ListMouse::press(f.form(), 1);
    ListMouse::moveHeld(f.form(), 2);
    // The reset comes before the reordering, which goes on as usual.
    QCOMPARE(f->mousePointer(), kDefault);
    QCOMPARE(ListMouse::rows(f.form()),
             (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    f->beginBusy();
    ListMouse::moveHeld(f.form(), 3);
    QCOMPARE(f->mousePointer(), kHourglass);
    ListMouse::release(f.form(), 3);
    QCOMPARE(ListMouse::rows(f.form()),
             (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
}

void HoverPointersTest::handPointer_data() {
    QTest::addColumn<QByteArray>("file");  // what "HAND-M.CUR" beside the program holds
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("shape");    // the pointer over a push button
    QTest::addColumn<QString>("box");  // the start-up box's line; empty: none
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray icon;
    QBuffer buffer(&icon);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "ICO"));
    QTest::newRow("HAND-M.CUR beside the program")
        << icon << true << true << int(Qt::BitmapCursor) << "";
    // Without the image the custom value still shows a hand.
    QTest::newRow("no HAND-M.CUR")
        << QByteArray() << false << false << int(Qt::PointingHandCursor) << "";
    QTest::newRow("HAND-M.CUR not an image")
        << QByteArray("not an image") << true << false << int(Qt::PointingHandCursor)
        << "Invalid picture\r\nin Brisklet2021/08/31.Form1.Form_Load at line 106\r\r";
}

void HoverPointersTest::handPointer() {
    QFETCH(QByteArray, file);
    QFETCH(bool, present);
    QFETCH(bool, loaded);
    QFETCH(int, shape);
    QFETCH(QString, box);
    FormFixture f(false, false);
    if (present) {
        QFile hand(f.programFolder() + QStringLiteral("/HAND-M.CUR"));
        QVERIFY(hand.open(QIODevice::WriteOnly) && hand.write(file) == file.size());
    }
    f.restart();
    QCOMPARE(f->customPointer().has_value(), loaded);
    if (box.isEmpty()) {
        QVERIFY(f.dialogs().boxes.isEmpty());
    } else {
        QCOMPARE(f.dialogs().messages().size(), 1);
        QVERIFY(f.dialogs().messages().first().text.startsWith(box));
    }
    // The window keeps its normal pointer until the pointer moves over a button, and start-up
    // went on after a failed load.
    QCOMPARE(f->mousePointer(), kDefault);
    QCOMPARE(ui(f).ListView1->columnWidth(0), 467);
    hoverOver(f.form(), QStringLiteral("PushButton5"));
    QCOMPARE(f->mousePointer(), kHand);
    QCOMPARE(int(f->cursor().shape()), shape);
    hoverOver(f.form(), QStringLiteral("Text1"));
    QCOMPARE(f->mousePointer(), kDefault);
    QCOMPARE(f->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(HoverPointersTest)
#include "test_hover_pointers.moc"
