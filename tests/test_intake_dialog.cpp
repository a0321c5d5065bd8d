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
    QTest::newRow("cancel adds nothing") << QList<QStringList>{{}} << QStringList{};
    QTest::newRow("one path, unchanged")
        << QList<QStringList>{{"/music//a b.wav"}} << QStringList{"/music//a b.wav"};
    QTest::newRow("several, in the dialog's order, separators collapsed")
        << QList<QStringList>{{"/music/c.wav", "/music/a.wav", "/music//b.WAV"}}
        << QStringList{"/music/c.wav", "/music/a.wav", "/music/b.WAV"};
    QTest::newRow("several from the root")
        << QList<QStringList>{{"//a.wav", "//b.wav"}} << QStringList{"/a.wav", "/b.wav"};
    QTest::newRow("the same files again")
        << QList<QStringList>{{"/m/a.wav"}, {"/m/a.wav", "/m/b.wav"}}
        << QStringList{"/m/a.wav", "/m/a.wav", "/m/b.wav"};
    QTest::newRow("names kept exactly")
        << QList<QStringList>{{"/m/-x \"q\" %s\n.wav", "/m/'y'.wav"}}
        << QStringList{"/m/-x \"q\" %s\n.wav", "/m/'y'.wav"};
}

void IntakeDialogTest::pickedFilesBecomeRows() {
    QFETCH(QList<QStringList>, answers);
    QFETCH(QStringList, expected);
    FormFixture f;
    for (const QStringList& answer : answers) {
        f.dialogs().fileAnswers.enqueue(answer);
        QTest::mouseClick(ui(f).PushButton1, Qt::LeftButton);
    }
    QCOMPARE(rowPaths(f->fileList()), expected);
    QCOMPARE(f.dialogs().boxes.size(), answers.size());
    for (const auto& box : f.dialogs().boxes) {
        QCOMPARE(box.kind, ScriptedDialogs::Kind::OpenFiles);
        QCOMPARE(box.caption, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
        QCOMPARE(box.text, QStringLiteral("WAV File (*.wav)"));
    }
}

QTEST_MAIN(IntakeDialogTest)
#include "test_intake_dialog.moc"
