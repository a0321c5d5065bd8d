/*
 * Drives the add-files button through scripted dialogs and checks the rows it adds. Each click
 * takes the next queued answer, so a list of answers stands for a list of clicks. Picked paths
 * land in the dialog's order with doubled separators collapsed and repeats kept. Names holding
 * control characters are left out and named in one message box after the dialogs.
 */
#include <QPushButton>
#include <QTest>

#include "common/FileList.h"
#include "support/FileTree.h"
#include "support/FormFixture.h"

class IntakeDialogTest : public QObject {
    Q_OBJECT
private slots:
    void pickedFilesBecomeRows_data();
    void pickedFilesBecomeRows();
};

void IntakeDialogTest::pickedFilesBecomeRows_data() {
    QTest::addColumn<QList<QStringList>>("answers");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("leftOut");  // as the box after the dialog shows them
    // An empty answer stands for a cancelled dialog: the box is still recorded, but no row is
    // added.
    QTest::newRow("cancel adds nothing")
        << QList<QStringList>{{}} << QStringList{} << QStringList{};
    QTest::newRow("one path, unchanged") << QList<QStringList>{{"/music//a b.wav"}}
                                         << QStringList{"/music//a b.wav"} << QStringList{};
    QTest::newRow("several, in the dialog's order, separators collapsed")
        << QList<QStringList>{{"/music/c.wav", "/music/a.wav", "/music//b.WAV"}}
        << QStringList{"/music/c.wav", "/music/a.wav", "/music/b.WAV"} << QStringList{};
    QTest::newRow("several from the root") << QList<QStringList>{{"//a.wav", "//b.wav"}}
                                           << QStringList{"/a.wav", "/b.wav"} << QStringList{};
    QTest::newRow("the same files again")
        << QList<QStringList>{{"/m/a.wav"}, {"/m/a.wav", "/m/b.wav"}}
        << QStringList{"/m/a.wav", "/m/a.wav", "/m/b.wav"} << QStringList{};
    QTest::newRow("names kept exactly")
        << QList<QStringList>{{"/m/-x \"q\" %s.wav", "/m/'y'.wav"}}
        << QStringList{"/m/-x \"q\" %s.wav", "/m/'y'.wav"} << QStringList{};
    // Two of the three picks hold control characters, so only /m/ok.wav becomes a row. The message
    // shows each left-out name with that character replaced by U+FFFD.
    QTest::newRow("names with control characters left out and told")
        << QList<QStringList>{{"/m/new\nline.wav", "/m/ok.wav", "/m/esc\x1b[2J.wav"}}
        << QStringList{"/m/ok.wav"}
        << QStringList{QStringLiteral("/m/new\ufffdline.wav"),
                       QStringLiteral("/m/esc\ufffd[2J.wav")};
    QTest::newRow("one name, with a control character")
        << QList<QStringList>{{"/m/tab\t.wav"}} << QStringList{}
        << QStringList{QStringLiteral("/m/tab\ufffd.wav")};
}

void IntakeDialogTest::pickedFilesBecomeRows() {
    QFETCH(QList<QStringList>, answers);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, leftOut);
    FormFixture f;
    for (const QStringList& answer : answers) {
        // The answer has to be queued before the click, because the click opens the dialog that
        // consumes it.
        f.dialogs().fileAnswers.enqueue(answer);
        QTest::mouseClick(ui(f).PushButton1, Qt::LeftButton);
    }
    QCOMPARE(rowPaths(f->fileList()), expected);
    QList<ScriptedDialogs::Box> boxes = f.dialogs().boxes;
    // One box per click, plus one message when anything was left out; the control-character row
    // gives 1 + 1 = 2 boxes.
    QCOMPARE(boxes.size(), answers.size() + (leftOut.isEmpty() ? 0 : 1));
    if (!leftOut.isEmpty()) {
        const ScriptedDialogs::Box told = boxes.takeLast();
        QCOMPARE(told.kind, ScriptedDialogs::Kind::Message);
        for (const QString& path : leftOut) {
            // Each left-out path must follow a CRLF break, so it starts its own line in the
            // message.
            QVERIFY2(told.text.contains(QStringLiteral("\r\n") + path), qPrintable(told.text));
        }
    }
    // With the message taken off, every remaining box must be an open-files dialog asked with the
    // same caption and filter.
    for (const auto& box : boxes) {
        QCOMPARE(box.kind, ScriptedDialogs::Kind::OpenFiles);
        QCOMPARE(box.caption, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
        QCOMPARE(box.text, QStringLiteral("WAV File (*.wav)"));
    }
}

QTEST_MAIN(IntakeDialogTest)
#include "test_intake_dialog.moc"
