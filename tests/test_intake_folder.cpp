#include <dirent.h>
#include <sys/stat.h>

#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "common/FileList.h"
#include "common/MousePointer.h"
#include "intake/AddFolder.h"
#include "paths/FolderListing.h"
#include "settings/Settings.h"
#include "support/FileTree.h"
#include "support/FormFixture.h"

namespace {

const QString kPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)");

// Asks for the folder tree's files through the button, answering both questions.
QStringList addThroughButton(FormFixture& f, const QString& extension, const QString& folder) {
    f.dialogs().inputAnswers.enqueue(extension);
    f.dialogs().folderAnswers.enqueue(folder);
    QTest::mouseClick(f->PushButton3, Qt::LeftButton);
    return rowTexts(f->fileList());
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// The rows come level by level, each folder's files together, and the folders of one level in
// the order in which their parents' files came.
void verifyBreadthFirst(const QString& root, const QStringList& rows) {
    QStringList folders;  // in the order their files first appear
    for (const QString& row : rows) {
        const QString folder = row.left(row.lastIndexOf(QLatin1Char('/')));
        if (folders.isEmpty() || folders.last() != folder) {
            QVERIFY2(!folders.contains(folder), qPrintable("files of one folder apart: " + row));
            folders << folder;
        }
    }
    const auto depth = [&](const QString& folder) { return folder.mid(root.size()).count('/'); };
    for (qsizetype i = 1; i < folders.size(); ++i) {
        QVERIFY2(depth(folders[i - 1]) <= depth(folders[i]), qPrintable(folders[i]));
        const QString parent = folders[i].left(folders[i].lastIndexOf(QLatin1Char('/')));
        const QString previousParent =
            folders[i - 1].left(folders[i - 1].lastIndexOf(QLatin1Char('/')));
        if (depth(folders[i - 1]) == depth(folders[i]) && depth(folders[i]) > 0) {
            QVERIFY2(folders.indexOf(previousParent) <= folders.indexOf(parent),
                     qPrintable(folders[i]));
        }
    }
}

}  // namespace

class IntakeFolderTest : public QObject {
    Q_OBJECT
private slots:
    void stopsAtEitherQuestion_data();
    void stopsAtEitherQuestion();
    void proposesTheLastExtension();
    void extensions_data();
    void extensions();
    void breadthFirstUnderTheHourglass();
    void tildeAndHiddenNames();
    void linksLeadingBackEnd_data();
    void linksLeadingBackEnd();
    void unreadableFolderIsLeftOutAndSiblingsWalked();
    void oddNamesKeptExactly();
};

void IntakeFolderTest::stopsAtEitherQuestion_data() {
    QTest::addColumn<QStringList>("inputAnswers");
    QTest::addColumn<QStringList>("folderAnswers");
    QTest::addColumn<QString>("extensionAfter");
    QTest::addColumn<bool>("folderAsked");
    QTest::newRow("cancel at the extension") << QStringList{} << QStringList{} << "<none>" << false;
    QTest::newRow("emptied extension") << QStringList{""} << QStringList{} << "<none>" << false;
    QTest::newRow("cancel at the folder") << QStringList{"mp3"} << QStringList{} << "mp3" << true;
}

void IntakeFolderTest::stopsAtEitherQuestion() {
    QFETCH(QStringList, inputAnswers);
    QFETCH(QStringList, folderAnswers);
    QFETCH(QString, extensionAfter);
    QFETCH(bool, folderAsked);
    FormFixture f;
    FileTree tree;
    tree.file(QStringLiteral("a.wav"));
    Settings::write(QStringLiteral("LastFolder"), tree.root());
    for (const QString& answer : inputAnswers) {
        f.dialogs().inputAnswers.enqueue(answer);
    }
    QTest::mouseClick(f->PushButton3, Qt::LeftButton);

    QCOMPARE(f->fileList().rowCount(), 0);
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    QCOMPARE(Settings::read(QStringLiteral("Extension"), QStringLiteral("<none>")), extensionAfter);
    QCOMPARE(Settings::read(QStringLiteral("LastFolder"), QString()), tree.root());
    QCOMPARE(f.dialogs().boxes.size(), folderAsked ? 2 : 1);
    const auto& input = f.dialogs().boxes.first();
    QCOMPARE(input.kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(input.text, kPrompt);
    QCOMPARE(input.caption, QStringLiteral("Tonvale"));
    QCOMPARE(input.proposed, QStringLiteral("wav"));
    if (folderAsked) {
        const auto& picker = f.dialogs().boxes.last();
        QCOMPARE(picker.kind, ScriptedDialogs::Kind::Folder);
        QCOMPARE(picker.text, QStringLiteral("Please select folder:"));
        QCOMPARE(picker.proposed, tree.root());
    }
}

void IntakeFolderTest::proposesTheLastExtension() {
    FormFixture f;
    FileTree tree;
    addThroughButton(f, QStringLiteral("mp3"), tree.root());
    f.dialogs().clear();
    f.dialogs().inputAnswers.enqueue(QStringLiteral("wav"));
    QTest::mouseClick(f->PushButton3, Qt::LeftButton);
    QCOMPARE(f.dialogs().boxes.size(), 2);
    QCOMPARE(f.dialogs().boxes.first().proposed, QStringLiteral("mp3"));
    QCOMPARE(f.dialogs().boxes.last().proposed, tree.root());
}

void IntakeFolderTest::extensions_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("expected");
    const QStringList wav{"a.wav", "B.WAV", "sub/c.Wav"};
    const QStringList mp3{"d.mp3", "sub/E.MP3"};
    const QStringList other{"f.txt", "noext", "sub/g.wav.bak", "sub/deep/h.aif"};
    QTest::newRow("wav") << "wav" << wav;
    QTest::newRow("mp3") << "mp3" << mp3;
    QTest::newRow("* takes every file") << "*" << wav + mp3 + other;
    QTest::newRow("nothing matches") << "flac" << QStringList{};
}

void IntakeFolderTest::extensions() {
    QFETCH(QString, extension);
    QFETCH(QStringList, expected);
    FormFixture f;
    FileTree tree;
    for (const char* name : {"a.wav", "B.WAV", "sub/c.Wav", "d.mp3", "sub/E.MP3", "f.txt", "noext",
                             "sub/g.wav.bak", "sub/deep/h.aif"}) {
        tree.file(QLatin1String(name));
    }
    QStringList paths;
    for (const QString& name : expected) {
        paths << tree.root() + QLatin1Char('/') + name;
    }
    QCOMPARE(sorted(addThroughButton(f, extension, tree.root())), sorted(paths));
    QCOMPARE(Settings::read(QStringLiteral("Extension"), QString()), extension);
    QVERIFY(f.dialogs().messages().isEmpty());
}

void IntakeFolderTest::breadthFirstUnderTheHourglass() {
    FormFixture f;
    FileTree tree;
    QStringList files;
    for (const char* name : {"top.wav", "a/1.wav", "b/2.wav", "c/3.wav", "a/x/4.wav", "a/y/5.wav",
                             "b/z/6.wav", "c/w/v/7.wav", "a/x/u/8.wav", "a/x/u/t/9.wav"}) {
        files << tree.file(QLatin1String(name));
    }
    // The pointer as the window sees it while the walk yields to it.
    QList<int> seen;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] { seen << f->mousePointer(); });
    watcher.start(0);
    QTest::qWait(50);  // the walk's first yield comes at once
    seen.clear();
    const QStringList rows = addThroughButton(f, QStringLiteral("wav"), tree.root());
    watcher.stop();

    QCOMPARE(sorted(rows), sorted(files));
    QCOMPARE(rows.first(), tree.root() + QStringLiteral("/top.wav"));
    verifyBreadthFirst(tree.root(), rows);
    QVERIFY(!seen.isEmpty());
    QVERIFY(std::all_of(seen.begin(), seen.end(),
                        [](int pointer) { return pointer == MousePointer::kHourglass; }));
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    QCOMPARE(Settings::read(QStringLiteral("LastFolder"), QString()), tree.root());

    // A second walk adds everything again.
    QCOMPARE(addThroughButton(f, QStringLiteral("wav"), tree.root()).size(), 2 * files.size());
}

void IntakeFolderTest::tildeAndHiddenNames() {
    FormFixture f;
    FileTree tree;
    const QStringList kept{tree.file(QStringLiteral("a~b.wav")),
                           tree.file(QStringLiteral(".readonly.wav")),
                           tree.file(QStringLiteral(".hiddenfolder/in.wav")),
                           tree.file(QStringLiteral(".hiddenfolder/.ro.wav"))};
    tree.setMode(QStringLiteral(".readonly.wav"), 0444);
    tree.setMode(QStringLiteral(".hiddenfolder/.ro.wav"), 0400);
    tree.file(QStringLiteral("~temp.wav"));
    tree.file(QStringLiteral(".writable.wav"));  // hidden and archive only: 34
    tree.file(QStringLiteral(".hiddenfolder/~x.wav"));
    tree.file(QStringLiteral(".hiddenfolder/.w.wav"));
    QCOMPARE(sorted(addThroughButton(f, QStringLiteral("wav"), tree.root())), sorted(kept));
}

void IntakeFolderTest::linksLeadingBackEnd_data() {
    QTest::addColumn<QStringList>("links");  // pairs: link, target
    QTest::newRow("link to the parent") << QStringList{"a/up", ".."};
    QTest::newRow("link to the chosen folder") << QStringList{"a/b/top", "../.."};
    QTest::newRow("two links to each other") << QStringList{"a/toC", "../c", "c/toA", "../a"};
    QTest::newRow("link to itself") << QStringList{"a/self", "."};
    QTest::newRow("link to the root") << QStringList{"a/root", "/"};
}

void IntakeFolderTest::linksLeadingBackEnd() {
    QFETCH(QStringList, links);
    FormFixture f;
    FileTree tree;
    // A name no other file on this machine has, so a walk that leaves the tree adds nothing.
    const QString extension = QStringLiteral("tonvale%1").arg(QCoreApplication::applicationPid());
    QStringList files;
    for (const char* name : {"top", "a/1", "a/b/2", "c/3"}) {
        files << tree.file(QLatin1String(name) + QLatin1Char('.') + extension);
    }
    for (qsizetype i = 0; i + 1 < links.size(); i += 2) {
        tree.link(links[i], links[i + 1]);
    }
    const QStringList rows = addThroughButton(f, extension, tree.root());
    QCOMPARE(sorted(rows), sorted(files));
    QVERIFY(f.dialogs().messages().isEmpty());
}

void IntakeFolderTest::unreadableFolderIsLeftOutAndSiblingsWalked() {
    FormFixture f;
    FileTree tree;
    QStringList kept;
    for (const char* name : {"top.wav", "a/1.wav", "a/deeper/2.wav", "c/3.wav", "c/d/4.wav"}) {
        kept << tree.file(QLatin1String(name));
    }
    tree.file(QStringLiteral("b/hidden-by-rights.wav"));
    tree.file(QStringLiteral("b/below/5.wav"));
    tree.file(QStringLiteral("a/deeper/x/6.wav"));
    tree.file(QStringLiteral("s/7.wav"));
    tree.openToEveryone();
    tree.setMode(QStringLiteral("b"), 0);
    tree.setMode(QStringLiteral("a/deeper/x"), 0);
    tree.setMode(QStringLiteral("s"), 0311);  // may be passed through, not read
    {
        UnprivilegedFileAccess unprivileged;
        if (!unprivileged.active()) {
            QSKIP("cannot check files as an unprivileged user here");
        }
        DIR* refused = ::opendir((tree.nativeRoot() + "/b").constData());
        if (refused) {
            ::closedir(refused);
        }
        QVERIFY2(!refused, "the unprivileged user could read the folder");
        // The walk itself (the settings file is no more writable for this user).
        AddFolderTreeFiles(f->fileList(), tree.root(), QStringLiteral("*.wav"));
    }
    QCOMPARE(sorted(rowTexts(f->fileList())), sorted(kept));
    verifyBreadthFirst(tree.root(), rowTexts(f->fileList()));
    QVERIFY(f.dialogs().messages().isEmpty());
}

void IntakeFolderTest::oddNamesKeptExactly() {
    FormFixture f;
    FileTree tree;
    QStringList kept;
    for (const QString& name :
         {QStringLiteral("-leading dash.wav"), QStringLiteral("new\nline.wav"),
          QStringLiteral("\"double\" 'single'.wav"), QStringLiteral("100% %s %n.wav"),
          QStringLiteral("  spaces  .wav"), QStringLiteral("Ünïcødé 音.wav"),
          QStringLiteral("%41 percent-folder %s/in.wav"), QStringLiteral("-x/\"q\"/in.wav")}) {
        kept << tree.file(name);
    }
    tree.file(QByteArray("latin1-\xe9.wav"));
    QCOMPARE(::mkdir((tree.nativeRoot() + "/folder-\xfe").constData(), 0755), 0);
    tree.file(QByteArray("folder-\xfe/in.wav"));
    tree.file(QStringLiteral("new\nline folder/in.wav"));  // a control code: not walked

    const QStringList rows = addThroughButton(f, QStringLiteral("wav"), tree.root());
    QCOMPARE(sorted(rows), sorted(kept));
    for (const QString& row : rows) {
        QVERIFY2(IsExistingFile(row), qPrintable(row));
    }
}

QTEST_MAIN(IntakeFolderTest)
#include "test_intake_folder.moc"
