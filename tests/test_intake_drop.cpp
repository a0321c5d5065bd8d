#include <sys/stat.h>

#include <QMimeData>
#include <QTreeView>
#include <QWindow>
#include <QtTest>

#include "common/FileList.h"
#include "intake/DropIntake.h"
#include "paths/FolderListing.h"
#include "support/FileTree.h"
#include "support/FormFixture.h"

namespace {

// The tree every drop case draws from; folders hold one file per level, so their order is
// known.
void buildTree(FileTree& tree) {
    for (const char* name : {"song.wav", "notes.txt", "A/a1.wav", "A/sub/a2.txt", "B/b1.wav",
                             "C/keep.txt", "C/~temp.wav", "C/.w.wav"}) {
        tree.file(QLatin1String(name));
    }
    tree.file(QStringLiteral("odd -x %s \"q\" 'y'\n.wav"));
    tree.file(QByteArray("bad\xff.wav"));
}

struct DragAnswers {
    bool enterAccepted = false;
    bool moveAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

// Drags the data over the list and lets go. The events go to the window, as the window system
// delivers them, and Qt finds the widget under the pointer that takes drops.
DragAnswers dragAndDrop(Form1& form, QMimeData* data,
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    QWindow* window = form.windowHandle();
    QWidget* viewport = form.ListView1->viewport();
    const QPointF at = viewport->mapTo(&form, viewport->rect().center());
    DragAnswers answers;
    QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    answers.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at.toPoint() + QPoint(3, 3), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    answers.moveAccepted = move.isAccepted();
    QDropEvent drop(at + QPointF(3, 3), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    answers.dropAccepted = drop.isAccepted();
    answers.dropAction = drop.dropAction();
    return answers;
}

QStringList underRoot(const FileTree& tree, const QStringList& relative) {
    QStringList paths;
    for (const QString& name : relative) {
        paths << tree.root() + QLatin1Char('/') + name;
    }
    return paths;
}

}  // namespace

class IntakeDropTest : public QObject {
    Q_OBJECT
private slots:
    void drops_data();
    void drops();
    void droppedPathsAreAddedAgain();
    void moveIsAnsweredAsCopy();
    void unreadableFolderDroppedWithSiblings();
    void addDroppedPathsReportsWhatItSkipped();
};

void IntakeDropTest::drops_data() {
    // urls: "local:<relative>" for a local file URL under the tree, anything else a URL as
    // written with @ROOT for the tree's folder. text: plain text instead of URLs.
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("expected");  // relative to the tree
    QTest::newRow("one wav file") << QStringList{"local:song.wav"} << "" << true
                                  << QStringList{"song.wav"};
    QTest::newRow("a text file too")
        << QStringList{"local:notes.txt"} << "" << true << QStringList{"notes.txt"};
    QTest::newRow("file before folder") << QStringList{"local:song.wav", "local:A"} << "" << true
                                        << QStringList{"song.wav", "A/a1.wav", "A/sub/a2.txt"};
    QTest::newRow("folder before file") << QStringList{"local:A", "local:song.wav"} << "" << true
                                        << QStringList{"A/a1.wav", "A/sub/a2.txt", "song.wav"};
    QTest::newRow("two folders, each once") << QStringList{"local:B", "local:A"} << "" << true
                                            << QStringList{"B/b1.wav", "A/a1.wav", "A/sub/a2.txt"};
    QTest::newRow("a folder's ~ and writable hidden files left out")
        << QStringList{"local:C"} << "" << true << QStringList{"C/keep.txt"};
    QTest::newRow("the same file twice") << QStringList{"local:song.wav", "local:song.wav"} << ""
                                         << true << QStringList{"song.wav", "song.wav"};
    QTest::newRow("odd name kept exactly") << QStringList{"local:odd -x %s \"q\" 'y'\n.wav"} << ""
                                           << true << QStringList{"odd -x %s \"q\" 'y'\n.wav"};
    QTest::newRow("a path given with doubled separators stays as given")
        << QStringList{"file://@ROOT//song.wav"} << "" << true << QStringList{"/song.wav"};
    QTest::newRow("localhost counts as this machine")
        << QStringList{"file://localhost@ROOT/song.wav"} << "" << true << QStringList{"song.wav"};
    QTest::newRow("web address") << QStringList{"https://example.com/a.wav"} << "" << false
                                 << QStringList{};
    QTest::newRow("another machine's file")
        << QStringList{"file://elsewhere@ROOT/song.wav"} << "" << false << QStringList{};
    QTest::newRow("web address beside a local file")
        << QStringList{"https://example.com/a.wav", "local:song.wav"} << "" << true
        << QStringList{"song.wav"};
    QTest::newRow("plain text") << QStringList{} << "@ROOT/song.wav" << false << QStringList{};
    QTest::newRow("vanished file skipped, the rest added")
        << QStringList{"local:gone.wav", "local:B", "local:gone/"} << "" << true
        << QStringList{"B/b1.wav"};
    QTest::newRow("undecodable name skipped")
        << QStringList{"file://@ROOT/bad%FF.wav", "local:song.wav"} << "" << true
        << QStringList{"song.wav"};
    QTest::newRow("only an undecodable name")
        << QStringList{"file://@ROOT/bad%FF.wav"} << "" << false << QStringList{};
    QTest::newRow("NUL in the name")
        << QStringList{"file://@ROOT/song.wav%00.txt"} << "" << false << QStringList{};
}

void IntakeDropTest::drops() {
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QStringList, expected);
    FormFixture f;
    FileTree tree;
    buildTree(tree);
    auto* data = new QMimeData;
    QList<QUrl> list;
    for (QString url : urls) {
        if (url.startsWith(QLatin1String("local:"))) {
            list << QUrl::fromLocalFile(tree.root() + QLatin1Char('/') + url.mid(6));
        } else {
            list << QUrl(url.replace(QLatin1String("@ROOT"), tree.root()));
        }
    }
    if (!list.isEmpty()) {
        data->setUrls(list);
    }
    if (!text.isEmpty()) {
        data->setText(text.replace(QLatin1String("@ROOT"), tree.root()));
    }
    const DragAnswers answers = dragAndDrop(f.form(), data);
    QCOMPARE(answers.enterAccepted, accepted);
    QCOMPARE(answers.moveAccepted, accepted);
    QCOMPARE(answers.dropAccepted, accepted);
    QTRY_COMPARE(rowTexts(f->fileList()), underRoot(tree, expected));
    QTest::qWait(20);
    QCOMPARE(rowTexts(f->fileList()), underRoot(tree, expected));
    for (const QString& row : rowTexts(f->fileList())) {
        QVERIFY2(IsExistingFile(row), qPrintable(row));
    }
    QVERIFY(f.dialogs().boxes.isEmpty());  // a drop asks nothing
    delete data;
}

void IntakeDropTest::droppedPathsAreAddedAgain() {
    FormFixture f;
    FileTree tree;
    buildTree(tree);
    const QString song = tree.root() + QStringLiteral("/song.wav");
    f->fileList().AppendFileRow(song);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(song)});
    QVERIFY(dragAndDrop(f.form(), &data).dropAccepted);
    QTRY_COMPARE(rowTexts(f->fileList()), (QStringList{song, song}));
}

void IntakeDropTest::moveIsAnsweredAsCopy() {
    // Taking files into the list never moves them: a source asked to move would delete them.
    FormFixture f;
    FileTree tree;
    buildTree(tree);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(tree.root() + QStringLiteral("/song.wav"))});
    const DragAnswers answers = dragAndDrop(f.form(), &data);
    QVERIFY(answers.dropAccepted);
    QCOMPARE(answers.dropAction, Qt::CopyAction);
}

void IntakeDropTest::unreadableFolderDroppedWithSiblings() {
    FormFixture f;
    FileTree tree;
    const QStringList kept{
        tree.file(QStringLiteral("first.wav")), tree.file(QStringLiteral("P/p.wav")),
        tree.file(QStringLiteral("P/a/1.wav")), tree.file(QStringLiteral("P/c/3.wav")),
        tree.file(QStringLiteral("P/c/d/4.wav"))};
    tree.file(QStringLiteral("P/b/2.wav"));
    tree.file(QStringLiteral("P/b/e/5.wav"));
    tree.file(QStringLiteral("shut/6.wav"));
    tree.openToEveryone();
    tree.setMode(QStringLiteral("P/b"), 0);
    tree.setMode(QStringLiteral("shut"), 0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(kept.first()),
                  QUrl::fromLocalFile(tree.root() + QStringLiteral("/shut")),
                  QUrl::fromLocalFile(tree.root() + QStringLiteral("/P"))});
    UnprivilegedFileAccess unprivileged;
    if (!unprivileged.active()) {
        QSKIP("cannot check files as an unprivileged user here");
    }
    QVERIFY(dragAndDrop(f.form(), &data).dropAccepted);
    QTRY_COMPARE(f->fileList().rowCount(), kept.size());
    const QStringList rows = rowTexts(f->fileList());
    QCOMPARE(rows.first(), kept.first());
    QCOMPARE(rows.at(1), kept.at(1));
    QStringList sortedRows = rows;
    sortedRows.sort();
    QStringList sortedKept = kept;
    sortedKept.sort();
    QCOMPARE(sortedRows, sortedKept);
    QCOMPARE(rows.last(), kept.last());  // the deepest level comes last
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void IntakeDropTest::addDroppedPathsReportsWhatItSkipped() {
    FormFixture f;
    FileTree tree;
    buildTree(tree);
    QCOMPARE(
        ::mkfifo(QFile::encodeName(tree.root() + QStringLiteral("/pipe.wav")).constData(), 0644),
        0);
    const QString missing = tree.root() + QStringLiteral("/missing.wav");
    const QString pipe = tree.root() + QStringLiteral("/pipe.wav");
    // What Qt makes of the name "bad\xff.wav": a text that names no file.
    const QString undecodable = QFile::decodeName(tree.nativeRoot() + "/bad\xff.wav");
    const QString withNul = tree.root() + QStringLiteral("/song.wav") + QChar(0);
    const QString song = tree.root() + QStringLiteral("/song.wav");
    const QStringList skipped = AddDroppedPaths(
        f->fileList(),
        {missing, song, undecodable, tree.root() + QStringLiteral("/B"), pipe, withNul, QString()});
    QCOMPARE(skipped, (QStringList{missing, undecodable, pipe, withNul, QString()}));
    QCOMPARE(rowTexts(f->fileList()),
             (QStringList{song, tree.root() + QStringLiteral("/B/b1.wav")}));
}

QTEST_MAIN(IntakeDropTest)
#include "test_intake_drop.moc"
