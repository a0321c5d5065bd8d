/*
 * Checks that an ErrorTrap runs each numbered statement and returns false with one warning box
 * when it throws, whether an AppError or a std::runtime_error, and still runs later statements;
 * also checks the box text's layout.
 */
#include <QTest>
#include <stdexcept>

#include "core/AppError.h"
#include "core/Product.h"
#include "shell/ErrorTrap.h"
#include "support/ScriptedDialogs.h"

class ErrorTrapTest : public QObject {
    Q_OBJECT
private slots:
    void failingStatementIsReportedAndTheNextOneRuns();
    void boxTextLayout();
};

void ErrorTrapTest::failingStatementIsReportedAndTheNextOneRuns() {
    ScopedScriptedDialogs dialogs;
    const ErrorTrap trap(TrapId::form1("PushButton2_Click"));
    QStringList ran;
    QVERIFY(trap(100, [&] { ran << "100"; }));
    QVERIFY(!trap(102, [&] { throw AppError(QStringLiteral("Permission denied")); }));
    QVERIFY(!trap(104, [&] { throw std::runtime_error("other failure"); }));
    // Only the two statements that did not throw added to ran, so a failure stops nothing after
    // it.
    QVERIFY(trap(106, [&] { ran << "106"; }));
    QCOMPARE(ran, (QStringList{"100", "106"}));

    const auto boxes = dialogs->messages();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].caption, QStringLiteral("Application Error"));
    QCOMPARE(boxes[0].icon, MsgIcon::Warning);
    QCOMPARE(boxes[0].buttons, MsgButtons::Ok);
    QVERIFY(boxes[0].text.startsWith(QStringLiteral("Permission denied\r\nin ")));
    QVERIFY(boxes[0].text.contains(QStringLiteral(" at line 102\r\r")));
    QVERIFY(boxes[1].text.startsWith(QStringLiteral("other failure\r\n")));
}

void ErrorTrapTest::boxTextLayout() {
    // The text is the message, CR LF, "in" with the location and line, two CRs, then the request
    // ending in the support address.
    QCOMPARE(ErrorTrap::messageText(QStringLiteral("Type mismatch"),
                                    QStringLiteral("Brisklet2021/08/31.Form1.Form_Load"), 138),
             QStringLiteral("Type mismatch\r\nin Brisklet2021/08/31.Form1.Form_Load at line "
                            "138\r\rPlease email screenshot of this message to ") +
                 Product::kSupportAddress);
    QCOMPARE(TrapId::form1("PushButton7_Click"),
             QStringLiteral("Brisklet2021/08/31.Form1.PushButton7_Click"));
}

QTEST_GUILESS_MAIN(ErrorTrapTest)
#include "test_errortrap.moc"
