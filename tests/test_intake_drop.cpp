/*
 * Checks what dragging onto the file list adds. URLs become rows in the order dropped, with
 * folders walked in place, and anything unusable is either refused outright or skipped and named
 * in a single information box. Each case builds a tree of real files and replays the drag as
 * enter, move and drop events on the form's window. A case may read the drop with an unprivileged
 * user's rights so that unreadable folders are told. A second test calls AddDroppedPaths directly
 * and checks the skip reason it returns for each input that yields no row.
 */
#include <sys/stat.h>

#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QWindow>
#include <optional>

#include "common/FileList.h"
#include "intake/DropIntake.h"
#include "paths/FolderListing.h"
#include "support/CollectingSink.h"
#include "support/FileTree.h"
#include "support/FormFixture.h"

namespace {

// The tree every drop case draws from. "P/b" and "shut" are closed to everyone but root.
void buildTree(FileTree& tree) {
    // P/b sits among readable siblings, so once it is shut a walk of P must carry on past it.
    for (const char* name :
         {"song.wav", "notes.txt", "A/a1.wav", "A/sub/a2.txt", "B/b1.wav", "C/keep.txt",
          "C/~temp.wav", "C/.w.wav", "P/p.wav", "P/a/1.wav", "P/b/2.wav", "P/b/e/5.wav",
          "P/c/3.wav", "P/c/d/4.wav", "shut/6.wav"}) {
        tree.file(QLatin1String(name));
    }
    // These feed the keep-exactly and skip cases: quotes and percent signs, a newline, an escape
    // character in a folder's name, and a name given as raw bytes.
    tree.file(QStringLiteral("odd -x %s \"q\" 'y'.wav"));
    tree.file(QStringLiteral("new\nline.wav"));
    tree.file(QStringLiteral("esc\x1b[2J/in.wav"));
    tree.file(QByteArray("bad\xff.wav"));
    // Everything is opened to all users first and the two folders are shut afterwards, so only
    // those stay unreadable for the unprivileged user.
    tree.openToEveryone();
    tree.setMode(QStringLiteral("P/b"), 0);
    tree.setMode(QStringLiteral("shut"), 0);
}

// Records what each of the three events answered and the action the drop settled on.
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
    QWidget* viewport = ui(form).ListView1->viewport();
    // This is the middle of the list's viewport in the form's coordinates, where all three events
    // are aimed.
    const QPointF at = viewport->mapTo(&form, viewport->rect().center());
    DragAnswers answers;
    QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    answers.enterAccepted = enter.isAccepted();
    // The move and the drop are aimed 3 pixels right and 3 pixels down from the entry point.
    QDragMoveEvent move(at.toPoint() + QPoint(3, 3), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    answers.moveAccepted = move.isAccepted();
    QDropEvent drop(at + QPointF(3, 3), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    answers.dropAccepted = drop.isAccepted();
    answers.dropAction = drop.dropAction();
    return answers;
}

}  // namespace

class IntakeDropTest : public QObject {
    Q_OBJECT
private slots:
    void drops_data();
    void drops();
    void addDroppedPathsReportsWhatItSkipped();
};

void IntakeDropTest::drops_data() {
    // urls: "local:<relative>" for a local file URL under the tree, anything else a URL as
    // written with @ROOT for the tree's folder. text: plain text instead of URLs. before: rows
    // already in the list. told: what the box after the drop names (none: no box). asUser: the
    // drop is read as an unprivileged user, for whom "P/b" and "shut" cannot be read.
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("expected");  // relative to the tree
    QTest::addColumn<QStringList>("told");      // relative to the tree
    QTest::addColumn<bool>("asUser");
    const QStringList none;
    QTest::newRow("one wav file") << QStringList{"local:song.wav"} << "" << none << true
                                  << QStringList{"song.wav"} << none << false;
    QTest::newRow("a text file too") << QStringList{"local:notes.txt"} << "" << none << true
                                     << QStringList{"notes.txt"} << none << false;
    // A folder's files are inserted at the folder's place among the dropped items, not gathered at
    // the end.
    QTest::newRow("file before folder")
        << QStringList{"local:song.wav", "local:A"} << "" << none << true
        << QStringList{"song.wav", "A/a1.wav", "A/sub/a2.txt"} << none << false;
    QTest::newRow("folder before file")
        << QStringList{"local:A", "local:song.wav"} << "" << none << true
        << QStringList{"A/a1.wav", "A/sub/a2.txt", "song.wav"} << none << false;
    QTest::newRow("two folders, each once")
        << QStringList{"local:B", "local:A"} << "" << none << true
        << QStringList{"B/b1.wav", "A/a1.wav", "A/sub/a2.txt"} << none << false;
    // C/~temp.wav and the writable hidden C/.w.wav are left out of the walk. C/keep.txt stays
    // because a drop takes any extension.
    QTest::newRow("a folder's ~ and writable hidden files left out")
        << QStringList{"local:C"} << "" << none << true << QStringList{"C/keep.txt"} << none
        << false;
    QTest::newRow("the same file twice")
        << QStringList{"local:song.wav", "local:song.wav"} << "" << none << true
        << QStringList{"song.wav", "song.wav"} << none << false;
    // A drop never removes repeats: the row already in the list stays and the same file is
    // appended again.
    QTest::newRow("a file already in the list is added again")
        << QStringList{"local:song.wav"} << "" << QStringList{"song.wav"} << true
        << QStringList{"song.wav", "song.wav"} << none << false;
    QTest::newRow("odd name kept exactly")
        << QStringList{"local:odd -x %s \"q\" 'y'.wav"} << "" << none << true
        << QStringList{"odd -x %s \"q\" 'y'.wav"} << none << false;
    QTest::newRow("control characters in a file's or a folder's name: told, the rest added")
        << QStringList{"local:new\nline.wav", "local:esc\x1b[2J", "local:song.wav"} << "" << none
        << true << QStringList{"song.wav"}
        << QStringList{QStringLiteral("new\ufffdline.wav"), QStringLiteral("esc\ufffd[2J")}
        << false;
    // The URL's path starts with two slashes, and the leading slash in the expected entry keeps
    // that doubled separator in the row.
    QTest::newRow("a path given with doubled separators stays as given")
        << QStringList{"file://@ROOT//song.wav"} << "" << none << true << QStringList{"/song.wav"}
        << none << false;
    QTest::newRow("localhost counts as this machine")
        << QStringList{"file://localhost@ROOT/song.wav"} << "" << none << true
        << QStringList{"song.wav"} << none << false;
    // A web URL, or a file URL naming another host, gives nothing usable, so every event refuses
    // and no box is shown.
    QTest::newRow("web address") << QStringList{"https://example.com/a.wav"} << "" << none << false
                                 << none << none << false;
    QTest::newRow("another machine's file") << QStringList{"file://elsewhere@ROOT/song.wav"} << ""
                                            << none << false << none << none << false;
    QTest::newRow("web address beside a local file")
        << QStringList{"https://example.com/a.wav", "local:song.wav"} << "" << none << true
        << QStringList{"song.wav"} << none << false;
    // Plain text naming a file is not taken as a path.
    QTest::newRow("plain text") << QStringList{} << "@ROOT/song.wav" << none << false << none
                                << none << false;
    // gone.wav and gone/ do not exist. B is still walked, and the two missing names appear in the
    // box.
    QTest::newRow("vanished paths skipped and told, the rest added")
        << QStringList{"local:gone.wav", "local:B", "local:gone/"} << "" << none << true
        << QStringList{"B/b1.wav"} << QStringList{"gone.wav", "gone/"} << false;
    QTest::newRow("undecodable name skipped and told")
        << QStringList{"file://@ROOT/bad%FF.wav", "local:song.wav"} << "" << none << true
        << QStringList{"song.wav"} << QStringList{QStringLiteral("bad\ufffd.wav")} << false;
    // With no usable path left, the drag is refused and nothing is told.
    QTest::newRow("only an undecodable name: refused")
        << QStringList{"file://@ROOT/bad%FF.wav"} << "" << none << false << none << none << false;
    // %00 decodes to a NUL inside the name, and the whole drag is refused.
    QTest::newRow("NUL in the name: refused") << QStringList{"file://@ROOT/song.wav%00.txt"} << ""
                                              << none << false << none << none << false;
    // Run as the unprivileged user: shut is named and skipped. P is walked with only its
    // unreadable P/b named, so P/b/2.wav and P/b/e/5.wav never appear.
    QTest::newRow("unreadable folders told, their siblings walked")
        << QStringList{"local:song.wav", "local:shut", "local:P"} << "" << none << true
        << QStringList{"song.wav", "P/p.wav", "P/a/1.wav", "P/c/3.wav", "P/c/d/4.wav"}
        << QStringList{"shut", "P/b"} << true;
}

namespace {

// What a drag carries: "local:<path under the tree>" as a local file's URL, other texts as
// URLs, and a plain text; "@ROOT" stands for the tree's root.
QMimeData* dragData(const FileTree& tree, const QStringList& urls, QString text) {
    auto* data = new QMimeData;
    QList<QUrl> list;
    for (QString url : urls) {
        if (url.startsWith(QLatin1String("local:"))) {
            // mid(6) drops the "local:" prefix, leaving the path under the tree.
            list << QUrl::fromLocalFile(tree.root() + QLatin1Char('/') + url.mid(6));
        } else {
            // Other entries are parsed by QUrl after @ROOT is replaced, so a host or a percent
            // escape written in the text stays part of the URL.
            list << QUrl(url.replace(QLatin1String("@ROOT"), tree.root()));
        }
    }
    // URLs and text are set only when given, so a text-only case carries no URL list at all.
    if (!list.isEmpty()) {
        data->setUrls(list);
    }
    if (!text.isEmpty()) {
        data->setText(text.replace(QLatin1String("@ROOT"), tree.root()));
    }
    return data;
}

}  // namespace

void IntakeDropTest::drops() {
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(QStringList, before);
    QFETCH(bool, accepted);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, told);
    QFETCH(bool, asUser);
    FormFixture f;
    FileTree tree;
    buildTree(tree);
    for (const QString& row : PathsUnder(tree.root(), before)) {
        f->fileList().AppendFileRow(row);
    }
    QMimeData* data = dragData(tree, urls, text);
    std::optional<UnprivilegedFileAccess> unprivileged;
    if (asUser) {
        // Rights are lowered only after the tree and the data exist, and only when the case asks
        // for it. Where that cannot be done, the case is skipped.
        unprivileged.emplace();
        if (!unprivileged->active()) {
            QSKIP("cannot check files as an unprivileged user here");
        }
    }
    const DragAnswers answers = dragAndDrop(f.form(), data);
    // All three events must agree: a drag is either taken at entry or refused throughout.
    QCOMPARE(answers.enterAccepted, accepted);
    QCOMPARE(answers.moveAccepted, accepted);
    QCOMPARE(answers.dropAccepted, accepted);
    if (accepted) {
        // Taking files into the list never moves them: a source asked to move would delete
        // them.
        QCOMPARE(answers.dropAction, Qt::CopyAction);
    }
    // Rows are read only after the intake has ended; a false return fails the case.
    QVERIFY(f.waitForIntake());
    // The test's own rights come back before the checks, which read the files again.
    unprivileged.reset();
    QCOMPARE(rowPaths(f->fileList()), PathsUnder(tree.root(), expected));
    // Every row must name an existing file, which shows no row was altered on its way in.
    for (const QString& row : rowPaths(f->fileList())) {
        QVERIFY2(IsExistingFile(row), qPrintable(row));
    }
    // A drop asks nothing; what it left out is told in one box.
    const auto boxes = f.dialogs().boxes;
    if (told.isEmpty()) {
        QVERIFY(boxes.isEmpty());
    } else {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().kind, ScriptedDialogs::Kind::Message);
        QCOMPARE(boxes.first().icon, MsgIcon::Information);
        QCOMPARE(boxes.first().caption, QStringLiteral("Tonvale"));
        for (const QString& path : PathsUnder(tree.root(), told)) {
            QVERIFY2(boxes.first().text.contains(path), qPrintable(boxes.first().text));
        }
    }
    // The mime data belongs to the test and is deleted once all events are done.
    delete data;
}

void IntakeDropTest::addDroppedPathsReportsWhatItSkipped() {
    FormFixture f;
    FileTree tree;
    buildTree(tree);
    // A named pipe called pipe.wav exists on disk but is not a regular file, so it gets its own
    // skip reason.
    QCOMPARE(
        ::mkfifo(QFile::encodeName(tree.root() + QStringLiteral("/pipe.wav")).constData(), 0644),
        0);
    const QString missing = tree.root() + QStringLiteral("/missing.wav");
    const QString pipe = tree.root() + QStringLiteral("/pipe.wav");
    // What Qt makes of the name "bad\xff.wav": a text that names no file.
    const QString undecodable = QFile::decodeName(tree.nativeRoot() + "/bad\xff.wav");
    // This is the song's path with a NUL appended: it names no file, even though the song itself
    // exists.
    const QString withNul = tree.root() + QStringLiteral("/song.wav") + QChar(0);
    const QString song = tree.root() + QStringLiteral("/song.wav");
    CollectingSink rows;
    SkippedItems walksLeftOut;
    // The input mixes usable and unusable paths. Rows go to the sink, and the function returns one
    // reason string per skipped path.
    const QStringList skipped = AddDroppedPaths(
        rows,
        {missing, song, undecodable, tree.root() + QStringLiteral("/B"), pipe, withNul, QString()},
        walksLeftOut);
    const QString notFound = QStringLiteral(": no file or folder of that name was found");
    // Reasons keep the input's order with song and B removed. The empty path yields just the
    // reason text, with nothing before the colon.
    QCOMPARE(skipped, (QStringList{missing + notFound, undecodable + notFound,
                                   pipe + QStringLiteral(": not a regular file"),
                                   withNul + notFound, notFound}));
    // B is expanded to its one file, placed after song at B's position in the input.
    QCOMPARE(rows.rows, (QStringList{song, tree.root() + QStringLiteral("/B/b1.wav")}));
    // Nothing under B is unreadable, so the walk records no left-out items.
    QVERIFY(walksLeftOut.isEmpty());
}

QTEST_MAIN(IntakeDropTest)
#include "test_intake_drop.moc"
