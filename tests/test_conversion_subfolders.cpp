// "Keep sub-folders": a tree converts into the chosen folder with its folders below the root it
// was added from, each row keeping that root however it joined the list or moved in it.
#include <sys/stat.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <QWindow>

#include "common/FileList.h"
#include "common/RowSelection.h"
#include "conversion/ConversionRun.h"
#include "conversion/OutputPath.h"
#include "listui/RowReordering.h"
#include "paths/PathHelpers.h"
#include "settings/Settings.h"
#include "support/ConversionSupport.h"
#include "support/FormFixture.h"
#include "support/ListMouse.h"
#include "support/SoundFiles.h"

using namespace SoundFiles;

class ConversionSubFoldersTest : public QObject {
    Q_OBJECT
private slots:
    void subFolderOf_data();
    void subFolderOf();
    void conversions_data();
    void conversions();
    void folderThatCannotBeMade();
    void folderAnUnprivilegedUserCannotMake();
    void resultPathTooLong();
    void boxFollowsTheFolderRowAndIsRemembered();
};

namespace {

// The walk's order of the tree below: the root's own file, then each level's folders in the
// file manager's order ("Linked" leads to "Elsewhere", outside the root).
const QStringList kWalked = {"Music/Intro.wav",           "Music/Album 1/01 Intro.wav",
                             "Music/Album 1/02 Song.wav", "Music/Album 2/01 Intro.wav",
                             "Music/Linked/03 Far.wav",   "Music/Album 2/Disc 2/01 Intro.wav"};

// A root with a file of its own, two albums holding files of the same names, a deeper
// sub-folder, an empty folder, a folder reached through a link, and a file outside the root.
void makeTree(const QString& top) {
    QDir dir(top);
    for (const char* folder :
         {"Music/Album 1", "Music/Album 2/Disc 2", "Music/Empty", "Elsewhere", "Loose", "out"}) {
        QVERIFY(dir.mkpath(QLatin1String(folder)));
    }
    for (const QString& wav : kWalked) {
        if (!wav.startsWith(QLatin1String("Music/Linked/"))) {
            QVERIFY(!makeWav(dir.filePath(FolderOfPath(wav)), FileNameOfPath(wav), 0.05).isEmpty());
        }
    }
    QVERIFY(!makeWav(dir.filePath(QStringLiteral("Elsewhere")), QStringLiteral("03 Far.wav"), 0.05)
                 .isEmpty());
    QVERIFY(!makeWav(dir.filePath(QStringLiteral("Loose")), QStringLiteral("Single.wav"), 0.05)
                 .isEmpty());
    QVERIFY(
        QFile::link(QStringLiteral("../Elsewhere"), dir.filePath(QStringLiteral("Music/Linked"))));
}

// Folders under the folder that hold nothing.
QStringList emptyFolders(const QString& top) {
    QStringList empty;
    QDirIterator it(top, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString folder = it.next();
        if (QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            empty << QDir(top).relativeFilePath(folder);
        }
    }
    return empty;
}

// Clicks the box where a user does: on its mark (the space right of its caption takes no click).
void clickBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

void addByDialog(FormFixture& f, const QStringList& paths) {
    f.dialogs().fileAnswers.enqueue(paths);
    QTest::mouseClick(ui(f).PushButton1, Qt::LeftButton);
}

void addFolder(FormFixture& f, const QString& folder) {
    f.dialogs().inputAnswers.enqueue(QStringLiteral("wav"));
    f.dialogs().folderAnswers.enqueue(folder);
    QTest::mouseClick(ui(f).PushButton3, Qt::LeftButton);
}

// Drags the folder from a file manager onto the list and lets go.
void dropOnList(Form1& form, const QString& folder) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    QWindow* window = form.windowHandle();
    QWidget* viewport = ui(form).ListView1->viewport();
    const QPoint at = viewport->mapTo(&form, viewport->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

}  // namespace

void ConversionSubFoldersTest::subFolderOf_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two levels") << "/m/Music/Artist A/Album 1/01 Intro.wav"
                                << "/m/Music"
                                << "Artist A/Album 1";
    QTest::newRow("in the root") << "/m/Music/01 Intro.wav"
                                 << "/m/Music"
                                 << "";
    QTest::newRow("no root") << "/m/Music/Album/01 Intro.wav"
                             << ""
                             << "";
    QTest::newRow("the root is /") << "/Music/Album/01.wav"
                                   << "/"
                                   << "Music/Album";
    QTest::newRow("a sibling of the root") << "/m/Music2/Album/01.wav"
                                           << "/m/Music"
                                           << "";
    QTest::newRow("leading out") << "/m/Music/../etc/01.wav"
                                 << "/m/Music"
                                 << "";
}

void ConversionSubFoldersTest::subFolderOf() {
    QFETCH(QString, source);
    QFETCH(QString, root);
    QFETCH(QString, expected);
    QCOMPARE(SubFolderOf(source, root), expected);
}

void ConversionSubFoldersTest::conversions_data() {
    QTest::addColumn<QStringList>("adds");  // "walk", "drop", or files by the dialog
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("output");           // below the top; empty: beside the originals
    QTest::addColumn<bool>("reorder");             // rows moved by keys and by mouse
    QTest::addColumn<QStringList>("expected");     // every result, below the top
    QTest::addColumn<QStringList>("failures");     // "%1" is the top
    QTest::addColumn<QStringList>("listedTwice");  // the box's lines of that list

    const QStringList walk = {"walk"};
    const QString sameName = QStringLiteral(
        "%1/Music/Album 2/01 Intro.wav: another file of this batch has the same result name: "
        "%1/Music/Album 1/01 Intro.wav");
    const QStringList keptResults = {
        "out/Album 1/01 Intro.aif",        "out/Album 1/02 Song.aif", "out/Album 2/01 Intro.aif",
        "out/Album 2/Disc 2/01 Intro.aif", "out/Intro.aif",           "out/Linked/03 Far.aif"};

    QTest::newRow("box off: one folder, as before")
        << walk << false << "out" << false
        << QStringList{"out/01 Intro.aif", "out/02 Song.aif", "out/03 Far.aif", "out/Intro.aif"}
        << QStringList{sameName,
                       "%1/Music/Album 2/Disc 2/01 Intro.wav: another file of this batch has the "
                       "same result name: %1/Music/Album 1/01 Intro.wav"}
        << QStringList();
    QTest::newRow("box on: every result in its place")
        << walk << true << "out" << false << keptResults << QStringList() << QStringList();
    QTest::newRow("a dropped folder") << QStringList{"drop"} << true << "out" << false
                                      << keptResults << QStringList() << QStringList();
    QTest::newRow("file dialog rows have no root")
        << QStringList{"Loose/Single.wav", "Music/Album 1/02 Song.wav", "walk"} << true << "out"
        << false <<
        [&keptResults] {
            // The walk's row of the file the dialog gave first is converted once, for the
            // dialog's row.
            QStringList results = keptResults;
            results.removeAll(QStringLiteral("out/Album 1/02 Song.aif"));
            return results + QStringList{"out/02 Song.aif", "out/Single.aif"};
        }()
        << QStringList()
        << QStringList{"%1/Music/Album 1/02 Song.wav: listed twice; converted once"};
    QTest::newRow("rows reordered before Start")
        << QStringList{"walk", "Loose/Single.wav"} << true << "out" << true
        << (keptResults + QStringList{"out/Single.aif"}) << QStringList() << QStringList();
    // The listed .aif has no root: its result goes into the root itself.
    QTest::newRow("output folder is the root: no result on a listed source")
        << QStringList{"Music/Album 1/01 Intro.aif", "walk"} << true << "Music" << false
        << QStringList{"Elsewhere/03 Far.aif",
                       "Music/01 Intro.aif",
                       "Music/Album 1/01 Intro.aif",
                       "Music/Album 1/02 Song.aif",
                       "Music/Album 2/01 Intro.aif",
                       "Music/Album 2/Disc 2/01 Intro.aif",
                       "Music/Intro.aif"}
        << QStringList{
               "%1/Music/Album 1/01 Intro.wav: the result would replace a file in the "
               "list: %1/Music/Album 1/01 Intro.aif"} << QStringList();
    QTest::newRow("beside the originals ignores the box")
        << walk << true << "" << false << QStringList{"Elsewhere/03 Far.aif",
                                                      "Music/Album 1/01 Intro.aif",
                                                      "Music/Album 1/02 Song.aif",
                                                      "Music/Album 2/01 Intro.aif",
                                                      "Music/Album 2/Disc 2/01 Intro.aif",
                                                      "Music/Intro.aif"}
        << QStringList() << QStringList();
}

void ConversionSubFoldersTest::conversions() {
    QFETCH(QStringList, adds);
    QFETCH(bool, keep);
    QFETCH(QString, output);
    QFETCH(bool, reorder);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, failures);
    QFETCH(QStringList, listedTwice);
    QTemporaryDir dir;
    const QString top = dir.path();
    makeTree(top);
    if (QTest::currentTestFailed()) {
        return;
    }
    QByteArray listedAif;
    FormFixture f;
    for (const QString& add : adds) {
        if (add == QLatin1String("walk")) {
            addFolder(f, top + QStringLiteral("/Music"));
        } else if (add == QLatin1String("drop")) {
            dropOnList(f.form(), top + QStringLiteral("/Music"));
        } else {
            if (add.endsWith(QLatin1String(".aif"))) {
                const QString aif =
                    makeAiff(top + QLatin1Char('/') + FolderOfPath(add), FileNameOfPath(add));
                QVERIFY(!aif.isEmpty());
                listedAif = fileHash(aif);
            }
            addByDialog(f, {top + QLatin1Char('/') + add});
        }
        QVERIFY(f.waitForIntake());
    }
    const int rows = f->fileList().rowCount();
    QCOMPARE(rows, adds.size() - 1 + kWalked.size());
    if (reorder) {
        // The file without a root goes to the top by keys, past rows with one; then a walked
        // row is dragged up past it with the mouse. Each keeps its own root on the way.
        f->rowSelection().selectRow(rows);
        ui(f).ListView1->setFocus();
        QTRY_VERIFY(ui(f).ListView1->hasFocus());
        for (int row = rows; row > 1; --row) {
            QTest::keyClick(ui(f).ListView1, Qt::Key_Up, Qt::AltModifier);
        }
        ListMouse::press(f.form(), 3);
        ListMouse::moveHeld(f.form(), 2);
        ListMouse::moveHeld(f.form(), 1);
        ListMouse::release(f.form(), 1);
        QCOMPARE(f->fileList().rowPath(1), top + QLatin1Char('/') + kWalked[1]);
        QCOMPARE(f->fileList().rowPath(2), top + QStringLiteral("/Loose/Single.wav"));
    }
    // Ticked while it can be: choosing the originals' folders afterwards leaves it ticked.
    if (keep) {
        clickBox(ui(f).Check1);
    }
    QCOMPARE(ui(f).Check1->isChecked(), keep);
    if (output.isEmpty()) {
        chooseBeside(f.form());
        QVERIFY(!ui(f).Check1->isEnabled());
    } else {
        chooseFolder(f.form(), top + QLatin1Char('/') + output + QLatin1Char('/'));
    }

    QVERIFY(convert(f.form()));
    // The box names the counts; its details every failure with its whole paths.
    const ScriptedDialogs::Box box = f.dialogs().messages().last();
    if (!listedTwice.isEmpty()) {
        QCOMPARE(box.text.section(QStringLiteral("\r\n"), 0, 0),
                 QStringLiteral("Done. %1 of %1 files converted, %2 listed twice")
                     .arg(rows)
                     .arg(listedTwice.size()));
        QCOMPARE(box.details,
                 QStringLiteral("%1 listed twice:\r\n")
                         .arg(listedTwice.size() == 1
                                  ? QStringLiteral("1 file was")
                                  : QStringLiteral("%1 files were").arg(listedTwice.size())) +
                     listedTwice.replaceInStrings(QStringLiteral("%1"), top)
                         .join(QStringLiteral("\r\n")));
    } else if (failures.isEmpty()) {
        QCOMPARE(box.text, QStringLiteral("Done."));
    } else {
        const QString expectedBox =
            notConverted(failures.replaceInStrings(QStringLiteral("%1"), top), rows);
        const qsizetype summaryEnd = expectedBox.indexOf(QStringLiteral("\r\n\r\n"));
        QCOMPARE(box.text.left(summaryEnd), expectedBox.left(summaryEnd));
        QCOMPARE(box.details, expectedBox.mid(summaryEnd + 4));
    }
    QStringList everyResult = AifFilesBelow(top);
    everyResult.removeAll(QStringLiteral("Music/Linked/03 Far.aif"));  // the link's view of one
    expected.sort();
    QCOMPARE(everyResult, expected);
    // The run left no folder that holds nothing; the tree's own empty folder is not copied.
    QCOMPARE(emptyFolders(top + QStringLiteral("/out")), QStringList());
    if (!listedAif.isEmpty()) {
        QCOMPARE(fileHash(top + QStringLiteral("/Music/Album 1/01 Intro.aif")), listedAif);
    }
    // Real sound in each kind of place: the root's own file, a deep one, one through the link.
    if (keep && output == QLatin1String("out")) {
        verifySameSound(top + QStringLiteral("/out/Intro.aif"),
                        top + QStringLiteral("/Music/Intro.wav"));
        verifySameSound(top + QStringLiteral("/out/Album 2/Disc 2/01 Intro.aif"),
                        top + QStringLiteral("/Music/Album 2/Disc 2/01 Intro.wav"));
        verifySameSound(top + QStringLiteral("/out/Linked/03 Far.aif"),
                        top + QStringLiteral("/Elsewhere/03 Far.wav"));
    }
}

// A file where a sub-folder is to be made, and a folder whose only file fails: the files are
// listed with the reason, the file stays, and the folder the run made goes again.
void ConversionSubFoldersTest::folderThatCannotBeMade() {
    QTemporaryDir dir;
    const QString top = dir.path();
    makeTree(top);
    QVERIFY(QDir(top).mkpath(QStringLiteral("Music/Broken")));
    QVERIFY(!writeFile(top + QStringLiteral("/Music/Broken/bad.wav"), "not a sound").isEmpty());
    const QString inThePlace = writeFile(top + QStringLiteral("/out/Album 1"), "mine");
    QVERIFY(!inThePlace.isEmpty());
    FormFixture f;
    addFolder(f, top + QStringLiteral("/Music"));
    QVERIFY(f.waitForIntake());
    QCOMPARE(f->fileList().rowCount(), 7);
    chooseFolder(f.form(), top + QStringLiteral("/out"));
    clickBox(ui(f).Check1);

    QVERIFY(convert(f.form()));
    const QString box = messageTexts(f.dialogs()).last();
    QVERIFY2(box.startsWith(QStringLiteral("Done. 4 of 7 files converted, 3 failed")),
             qPrintable(box));
    const QString details = f.dialogs().messages().last().details;
    for (const char* name : {"01 Intro.wav", "02 Song.wav"}) {
        const QString line = top + QStringLiteral("/Music/Album 1/") + QLatin1String(name) +
                             QStringLiteral(": the folder ") + top +
                             QStringLiteral("/out/Album 1 could not be made: File exists");
        QVERIFY2(details.contains(line), qPrintable(details));
    }
    QVERIFY2(details.contains(top + QStringLiteral("/Music/Broken/bad.wav: ")),
             qPrintable(details));
    QCOMPARE(FileBytes(inThePlace), QByteArray("mine"));
    QVERIFY(!PathExists(top + QStringLiteral("/out/Broken")));
    QCOMPARE(AifFilesBelow(top + QStringLiteral("/out")),
             (QStringList{"Album 2/01 Intro.aif", "Album 2/Disc 2/01 Intro.aif", "Intro.aif",
                          "Linked/03 Far.aif"}));
}

// Run as an unprivileged user (root makes folders anywhere): a sub-folder inside a folder the
// user may not write is listed with the system's reason, the others are made with the mode a
// new folder normally gets.
void ConversionSubFoldersTest::folderAnUnprivilegedUserCannotMake() {
    const QString user = unprivilegedUser();
    if (user.isEmpty()) {
        QSKIP("no unprivileged account");
    }
    QTemporaryDir dir;
    const QString top = dir.path();
    QVERIFY(::chmod(QFile::encodeName(top).constData(), 0755) == 0);
    makeTree(top);
    QVERIFY(QDir(top).mkpath(QStringLiteral("out/Album 2")));
    QVERIFY(QDir(top).mkpath(QStringLiteral("config")));
    for (const char* writable : {"out", "config"}) {
        QVERIFY(
            ::chmod(QFile::encodeName(top + QLatin1Char('/') + QLatin1String(writable)).constData(),
                    0777) == 0);
    }
    QStringList arguments = {QStringLiteral("run"), QStringLiteral("1k"),
                             top + QStringLiteral("/out/"),
                             QStringLiteral("--root=") + top + QStringLiteral("/Music")};
    arguments += PathsUnder(top, kWalked);
    const QString boxes = runHelper(arguments, top + QStringLiteral("/config"), user);
    // The box shortens long paths in their middle; the reasons stay whole.
    QVERIFY2(boxes.startsWith(QStringLiteral("Done. 4 of 6 files converted, 2 failed")),
             qPrintable(boxes));
    for (const QString& reason :
         {QStringLiteral("01 Intro.wav: the result could not be written in ") + top +
              QStringLiteral("/out/Album 2/: Permission denied"),
          QStringLiteral("01 Intro.wav: the folder ") + top +
              QStringLiteral("/out/Album 2/Disc 2 could not be made: Permission denied")}) {
        QVERIFY2(boxes.contains(reason), qPrintable(boxes));
    }
    verifySameSound(top + QStringLiteral("/out/Album 1/02 Song.aif"),
                    top + QStringLiteral("/Music/Album 1/02 Song.wav"));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat made {};
    QVERIFY(::stat(QFile::encodeName(top + QStringLiteral("/out/Album 1")).constData(), &made) ==
            0);
    QCOMPARE(made.st_mode & 07777, 0777 & ~mask);
    QCOMPARE(AifFilesBelow(top + QStringLiteral("/out")),
             (QStringList{"Album 1/01 Intro.aif", "Album 1/02 Song.aif", "Intro.aif",
                          "Linked/03 Far.aif"}));
}

// A source deep in its root, and an output folder deeper than the root: the result's path
// would pass the system's limit. It is listed with the reason, and nothing is made for it.
void ConversionSubFoldersTest::resultPathTooLong() {
    QTemporaryDir dir;
    const QString top = dir.path();
    const QString longName(200, QLatin1Char('d'));
    // Folders of 50 characters, as deep as a source may lie below "<top>/r".
    const QString folder(50, QLatin1Char('f'));
    QString relative;
    while (top.size() + relative.size() + folder.size() + 21 < kPathLimit) {
        relative += QLatin1Char('/') + folder;
    }
    const QString root = top + QStringLiteral("/r");
    QVERIFY(QDir().mkpath(root + relative));
    const QString source = makeWav(root + relative, QStringLiteral("deep.wav"), 0.05);
    QVERIFY(!source.isEmpty());
    const QString out = top + QLatin1Char('/') + longName + QLatin1Char('/') + longName;
    QVERIFY(QDir().mkpath(out));
    FormFixture f;
    f->fileList().AppendFileRow(source, root);
    chooseFolder(f.form(), out);
    clickBox(ui(f).Check1);
    QVERIFY(convert(f.form()));
    const QString result = out + relative + QStringLiteral("/deep.aif");
    QVERIFY(nativePath(result).size() >= kPathLimit);
    QCOMPARE(f.dialogs().messages().last().details,
             QStringLiteral("1 file was not converted:\r\n") + source +
                 QStringLiteral(": the result's path would be longer than the system allows: ") +
                 result);
    QVERIFY(QDir(out).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The box sits in the folder row: usable only with "Save results to this folder:", reached by
// Tab after "...", stored the moment it changes and back after a restart.
void ConversionSubFoldersTest::boxFollowsTheFolderRowAndIsRemembered() {
    FormFixture f;
    QVERIFY(!ui(f).Check1->isChecked());  // absent: off
    QVERIFY(ui(f).Check1->isEnabled());
    clickBox(ui(f).Check1);
    QCOMPARE(Settings::read(Settings::kKeepSubFolders, QString()), QStringLiteral("True"));
    QTest::mouseClick(ui(f).Option2, Qt::LeftButton);
    QVERIFY(!ui(f).Check1->isEnabled());
    f.restart();
    QVERIFY(ui(f).Check1->isChecked());
    QVERIFY(!ui(f).Check1->isEnabled());
    QTest::mouseClick(ui(f).Option1, Qt::LeftButton);
    QVERIFY(ui(f).Check1->isEnabled());
    ui(f).PushButton7->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui(f).PushButton7, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui(f).Check1);
    QTest::keyClick(ui(f).Check1, Qt::Key_Space);
    QCOMPARE(Settings::read(Settings::kKeepSubFolders, QString()), QStringLiteral("False"));
    f.restart();
    QVERIFY(!ui(f).Check1->isChecked());
    Settings::write(Settings::kKeepSubFolders, QStringLiteral("True"));
    f.restart();
    QVERIFY(ui(f).Check1->isChecked());
}

QTEST_MAIN(ConversionSubFoldersTest)
#include "test_conversion_subfolders.moc"
