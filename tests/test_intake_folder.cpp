/*
 * Checks the add-folder button end to end. It asks for an extension and then a folder, stores both
 * answers as settings, and walks the folder breadth-first, adding matching files as rows under an
 * hourglass pointer. Cases cover cancelling either question, extension matching, the order of
 * folders and files, tilde and hidden names, symbolic links, and names that must reach the
 * converter unchanged. Other cases cover the single box naming unreadable folders and unusable
 * names, and keeping the results folder out of the walk. Each case builds its own tree of real
 * files and queues dialog answers on the fixture before clicking.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>

#include "common/FileList.h"
#include "common/FileListModel.h"
#include "common/MousePointer.h"
#include "conversion/ConversionRun.h"
#include "intake/AddFolder.h"
#include "paths/FolderListing.h"
#include "settings/Settings.h"
#include "support/ConversionSupport.h"
#include "support/FileTree.h"
#include "support/FormFixture.h"
#include "support/TestEnvironment.h"

namespace {

const QString kPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)");

// Asks for the folder tree's files through the button, answering both questions.
QStringList addThroughButton(FormFixture& f, const QString& extension, const QString& folder) {
    // Both answers are queued before the click: the extension question comes first, then the
    // folder picker.
    f.dialogs().inputAnswers.enqueue(extension);
    f.dialogs().folderAnswers.enqueue(folder);
    QTest::mouseClick(ui(f).PushButton3, Qt::LeftButton);
    // Rows are read only after the intake has ended.
    if (!f.waitForIntake()) {
        QTest::qFail("the walk did not end", __FILE__, __LINE__);
    }
    return rowPaths(f->fileList());
}

QStringList sorted(QStringList list) {
    // Sorts a copy, for cases where only the set of rows matters and not their order.
    list.sort();
    return list;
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
    void eachFolderInTheOrderShown();
    void tildeAndHiddenNames();
    void linksStayInsideTheChosenFolder_data();
    void linksStayInsideTheChosenFolder();
    void questionMarksWalkedAndConverted();
    void whatIsSkippedIsTold_data();
    void whatIsSkippedIsTold();
    void oddNamesKeptExactly();
    void theResultsFolderIsNotWalked_data();
    void theResultsFolderIsNotWalked();
};

void IntakeFolderTest::stopsAtEitherQuestion_data() {
    QTest::addColumn<QStringList>("inputAnswers");
    QTest::addColumn<QStringList>("folderAnswers");
    QTest::addColumn<QString>("extensionAfter");
    QTest::addColumn<bool>("folderAsked");
    // The row names make an empty answer queue stand for cancel. An emptied extension counts the
    // same and leaves the setting unset.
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
    // A last folder is stored beforehand so that the picker's proposal can be checked.
    Settings::write(Settings::kLastFolder, tree.root());
    for (const QString& answer : inputAnswers) {
        f.dialogs().inputAnswers.enqueue(answer);
    }
    QTest::mouseClick(ui(f).PushButton3, Qt::LeftButton);

    // Whichever question is cancelled, no row is added and the pointer is back to default.
    QCOMPARE(f->fileList().rowCount(), 0);
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    QCOMPARE(Settings::read(Settings::kExtension, QStringLiteral("<none>")), extensionAfter);
    QCOMPARE(Settings::read(Settings::kLastFolder, QString()), tree.root());
    QCOMPARE(f.dialogs().boxes.size(), folderAsked ? 2 : 1);
    const auto& input = f.dialogs().boxes.first();
    QCOMPARE(input.kind, ScriptedDialogs::Kind::Input);
    QCOMPARE(input.text, kPrompt);
    QCOMPARE(input.caption, QStringLiteral("Tonvale"));
    // With no stored extension, the prompt proposes wav.
    QCOMPARE(input.proposed, QStringLiteral("wav"));
    if (folderAsked) {
        const auto& picker = f.dialogs().boxes.last();
        QCOMPARE(picker.kind, ScriptedDialogs::Kind::Folder);
        QCOMPARE(picker.text, QStringLiteral("Please select folder:"));
        // The picker proposes the stored last folder.
        QCOMPARE(picker.proposed, tree.root());
    }
}

void IntakeFolderTest::proposesTheLastExtension() {
    FormFixture f;
    FileTree tree;
    addThroughButton(f, QStringLiteral("mp3"), tree.root());
    // The first walk's boxes are cleared so the next ones are counted alone. Only an extension is
    // queued, so the folder picker is cancelled.
    f.dialogs().clear();
    f.dialogs().inputAnswers.enqueue(QStringLiteral("wav"));
    QTest::mouseClick(ui(f).PushButton3, Qt::LeftButton);
    QCOMPARE(f.dialogs().boxes.size(), 2);
    // The extension and the folder of the first walk are now the ones proposed.
    QCOMPARE(f.dialogs().boxes.first().proposed, QStringLiteral("mp3"));
    QCOMPARE(f.dialogs().boxes.last().proposed, tree.root());
}

void IntakeFolderTest::extensions_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("expected");
    const QStringList wav{"a.wav", "B.WAV", "sub/c.Wav"};
    const QStringList mp3{"d.mp3", "sub/E.MP3"};
    QTest::newRow("wav") << "wav" << wav;
    QTest::newRow("mp3") << "mp3" << mp3;
    // * also takes names without a dot and g.wav.bak, which wav does not match; named extensions
    // match in any case. Top-level files come first with case ignored (a, B, d, f, noext), then
    // sub, then sub/deep.
    QTest::newRow("* takes every file")
        << "*" << QStringList{"a.wav",     "B.WAV",     "d.mp3",         "f.txt",         "noext",
                              "sub/c.Wav", "sub/E.MP3", "sub/g.wav.bak", "sub/deep/h.aif"};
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
    QCOMPARE(addThroughButton(f, extension, tree.root()), PathsUnder(tree.root(), expected));
    // The extension is stored and no message is shown, even when nothing matched.
    QCOMPARE(Settings::read(Settings::kExtension, QString()), extension);
    QVERIFY(f.dialogs().messages().isEmpty());
}

void IntakeFolderTest::breadthFirstUnderTheHourglass() {
    FormFixture f;
    FileTree tree;
    // Level by level: the chosen folder's files, then those one level down, and so on.
    const QStringList files = PathsUnder(
        tree.root(), {"top.wav", "a/1.wav", "b/2.wav", "c/3.wav", "a/x/4.wav", "a/y/5.wav",
                      "b/z/6.wav", "a/x/u/8.wav", "c/w/v/7.wav", "a/x/u/t/9.wav"});
    for (const QString& file : files) {
        tree.file(file.mid(tree.root().size() + 1));
    }
    // The pointer as the window shows it whenever rows of the walk land.
    QList<int> seen;
    // The lambda reads f. Tying the connection to watcher, which is destroyed before f, cuts it
    // before f goes away.
    QObject watcher;
    QObject::connect(f->listModel(), &QAbstractItemModel::rowsInserted, &watcher,
                     [&] { seen << f->mousePointer(); });
    const QStringList rows = addThroughButton(f, QStringLiteral("wav"), tree.root());

    // Within a level, files follow their folders' order rather than their own names: a/x/u/8.wav
    // comes before c/w/v/7.wav because a comes before c.
    QCOMPARE(rows, files);
    QVERIFY(!seen.isEmpty());
    // Every batch of rows lands while the hourglass shows, and the pointer is default again once
    // the walk ends.
    QVERIFY(std::all_of(seen.begin(), seen.end(),
                        [](int pointer) { return pointer == MousePointer::kHourglass; }));
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    QCOMPARE(Settings::read(Settings::kLastFolder, QString()), tree.root());

    // A second walk adds everything again.
    QCOMPARE(addThroughButton(f, QStringLiteral("wav"), tree.root()).size(), 2 * files.size());
}

void IntakeFolderTest::tildeAndHiddenNames() {
    FormFixture f;
    FileTree tree;
    // Kept: a tilde inside a name, hidden files that are read-only, and the files of a hidden
    // folder, which is still walked.
    const QStringList kept{tree.file(QStringLiteral("a~b.wav")),
                           tree.file(QStringLiteral(".readonly.wav")),
                           tree.file(QStringLiteral(".hiddenfolder/in.wav")),
                           tree.file(QStringLiteral(".hiddenfolder/.ro.wav"))};
    tree.setMode(QStringLiteral(".readonly.wav"), 0444);
    tree.setMode(QStringLiteral(".hiddenfolder/.ro.wav"), 0400);
    // Left out: names starting with a tilde, and hidden files that stay writable, both at the top
    // and inside the hidden folder.
    tree.file(QStringLiteral("~temp.wav"));
    tree.file(QStringLiteral(".writable.wav"));  // hidden and archive only: 34
    tree.file(QStringLiteral(".hiddenfolder/~x.wav"));
    tree.file(QStringLiteral(".hiddenfolder/.w.wav"));
    // Only the set of rows is compared here; order is checked by other cases.
    QCOMPARE(sorted(addThroughButton(f, QStringLiteral("wav"), tree.root())), sorted(kept));
}

void IntakeFolderTest::eachFolderInTheOrderShown() {
    // As the file manager shows them, not as the disk happens to list them: numbers by value,
    // case ignored; files and sub-folders alike.
    FormFixture f;
    FileTree tree;
    QStringList expected;
    // Forty numbered files only come out f0 to f39 in order if numbers compare by value, so that
    // f9 comes before f10.
    for (int i = 0; i < 40; ++i) {
        expected << QStringLiteral("f%1.wav").arg(i);
    }
    // Folder and file names mix case and put 10 after 2, so neither a case-sensitive order nor a
    // plain text order would match.
    for (const char* disc : {"Disc 1", "disc 2", "Disc 10"}) {
        for (const char* track : {"Track 1.wav", "track 2.wav", "Track 10.wav"}) {
            expected << QLatin1String(disc) + QLatin1Char('/') + QLatin1String(track);
        }
    }
    // Files are made in reverse, so their creation order does not line up with the expected order.
    for (qsizetype i = expected.size() - 1; i >= 0; --i) {
        tree.file(expected[i]);
    }
    QCOMPARE(addThroughButton(f, QStringLiteral("wav"), tree.root()),
             PathsUnder(tree.root(), expected));
}

void IntakeFolderTest::linksStayInsideTheChosenFolder_data() {
    // Under the tree: "chosen" (what the user picks) and "sibling" beside it. Links are made
    // inside "chosen"; targets are taken as they are, @ROOT standing for the tree.
    QTest::addColumn<QStringList>("links");  // pairs: link, target
    QTest::addColumn<QStringList>("added");  // rows beyond the chosen folder's own files
    // A relative target is read from the link's own folder: a/up leads back to chosen, a/b/out
    // through ../../.. to the tree's root, and a/self to a. None of these adds a row.
    QTest::newRow("link to the parent inside") << QStringList{"a/up", ".."} << QStringList{};
    QTest::newRow("link to the chosen folder")
        << QStringList{"a/b/top", "@ROOT/chosen"} << QStringList{};
    QTest::newRow("link to the folder above the chosen one")
        << QStringList{"a/b/out", "../../.."} << QStringList{};
    QTest::newRow("link to itself") << QStringList{"a/self", "."} << QStringList{};
    QTest::newRow("link to the root") << QStringList{"a/root", "/"} << QStringList{};
    // chosen/a/toC leads to chosen/c and chosen/c/toA back to a, yet c/3 is still taken only once.
    QTest::newRow("two links to each other")
        << QStringList{"a/toC", "../c", "c/toA", "../a"} << QStringList{};
    // A folder outside the chosen one and not above it is walked, and its file is named through
    // the link.
    QTest::newRow("link to a sibling outside the tree: followed")
        << QStringList{"a/toSibling", "../../sibling"} << QStringList{"a/toSibling/s"};
}

void IntakeFolderTest::linksStayInsideTheChosenFolder() {
    QFETCH(QStringList, links);
    QFETCH(QStringList, added);
    FormFixture f;
    FileTree tree;
    // A name no other file on this machine has, so a walk that leaves the tree is seen by
    // the files above and beside the chosen folder.
    const QString extension = QStringLiteral("tonvale%1").arg(QCoreApplication::applicationPid());
    const auto withExtension = [&](const QStringList& names) {
        QStringList paths;
        for (const QString& name : names) {
            paths << name + QLatin1Char('.') + extension;
        }
        return paths;
    };
    const QString chosen = tree.root() + QStringLiteral("/chosen");
    for (const QString& name : withExtension(
             {"above", "sibling/s", "chosen/top", "chosen/a/1", "chosen/a/b/2", "chosen/c/3"})) {
        tree.file(name);
    }
    // Links come in pairs, link then target, and @ROOT in a target becomes the tree's folder.
    for (qsizetype i = 0; i + 1 < links.size(); i += 2) {
        tree.link(QStringLiteral("chosen/") + links[i],
                  QString(links[i + 1]).replace(QLatin1String("@ROOT"), tree.root()));
    }
    const QStringList rows = addThroughButton(f, extension, chosen);
    // The chosen folder's own files come in walk order, with c/3 before a/b/2 because it is one
    // level higher, followed by whatever the links add.
    QCOMPARE(rows,
             PathsUnder(chosen, withExtension(QStringList{"top", "a/1", "c/3", "a/b/2"} + added)));
    QVERIFY(f.dialogs().messages().isEmpty());
}

void IntakeFolderTest::questionMarksWalkedAndConverted() {
    // "?" and "*" are ordinary characters in names here, and reach the converter unharmed: read
    // as a pattern, "Why?*.wav" would take its neighbour "Why1.wav" along into its result.
    FormFixture f;
    FileTree tree;
    // The folder's name holds a question mark too, so the walk itself must not read it as a
    // pattern.
    const QString folder = tree.root() + QStringLiteral("/Live?");
    QVERIFY(QDir().mkpath(folder));
    // Each entry closes the quoted file name itself, giving 'Live?/Why?*.wav' synth 0.2 sine 440,
    // and --no-glob keeps sox from expanding the name. At 8000 Hz, 0.2 s makes 1600 frames and
    // Why1.wav's 0.5 s makes 4000.
    for (const char* made : {"Why?*.wav' synth 0.2", "Why1.wav' synth 0.5"}) {
        QCOMPARE(runShell(QStringLiteral("sox --no-glob -n -r 8000 -c 1 '%1/%2 sine 440")
                              .arg(folder, QLatin1String(made))),
                 0);
    }
    QStringList rows = addThroughButton(f, QStringLiteral("wav"), tree.root());
    rows.sort();
    QCOMPARE(rows, (QStringList{folder + QStringLiteral("/Why1.wav"),
                                folder + QStringLiteral("/Why?*.wav")}));

    QTest::mouseClick(ui(f).Option2, Qt::LeftButton);
    // Option2 is picked and the second button starts the conversion whose .aif result soxi reads
    // below.
    QTest::mouseClick(ui(f).PushButton2, Qt::LeftButton);
    // The check polls until the run stops, for up to 30 seconds, and the run must end with the
    // Done. message.
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 30000);
    QCOMPARE(f.dialogs().messages().last().text, QStringLiteral("Done."));
    QString frames;
    QCOMPARE(runShell(QStringLiteral("soxi -s '%1/Why?*.aif'").arg(folder), &frames), 0);
    // 1600 frames is the 0.2 s file alone; any audio taken from Why1.wav would change the count.
    QCOMPARE(frames.trimmed(), QStringLiteral("1600"));
}

void IntakeFolderTest::whatIsSkippedIsTold_data() {
    // Trees given relative to the chosen folder: files by text and by their bytes, folders
    // whose mode shuts out an unprivileged user ("path:mode", in octal).
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<QByteArray>>("rawFiles");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<QStringList>("rows");        // in the order expected
    QTest::addColumn<QStringList>("unreadable");  // folders told
    QTest::addColumn<QStringList>("leftOut");     // names told, as the box shows them
    QTest::newRow("nothing skipped: no box")
        << QStringList{"a.wav", "sub/b.wav"} << QList<QByteArray>{} << QStringList{}
        << QStringList{"a.wav", "sub/b.wav"} << QStringList{} << QStringList{};
    // Modes 0 and 311 both deny read rights to every class, so the unprivileged user cannot list
    // b, s or a/deeper/x. Nothing under them appears, and the remaining rows keep breadth-first
    // order.
    QTest::newRow("folders an unprivileged user cannot read")
        << QStringList{"top.wav",       "a/1.wav",          "a/deeper/2.wav",
                       "c/3.wav",       "c/d/4.wav",        "b/hidden-by-rights.wav",
                       "b/below/5.wav", "a/deeper/x/6.wav", "s/7.wav"}
        << QList<QByteArray>{} << QStringList{"b:0", "a/deeper/x:0", "s:311"}
        << QStringList{"top.wav", "a/1.wav", "c/3.wav", "a/deeper/2.wav", "c/d/4.wav"}
        << QStringList{"b", "s", "a/deeper/x"} << QStringList{};
    QTest::newRow("file names with control characters")
        << QStringList{"ok.wav", "new\nline.wav", "esc\x1b[31m.wav", "sub/tab\t.wav"}
        << QList<QByteArray>{} << QStringList{} << QStringList{"ok.wav"} << QStringList{}
        << QStringList{QStringLiteral("esc\ufffd[31m.wav"), QStringLiteral("new\ufffdline.wav"),
                       QStringLiteral("sub/tab\ufffd.wav")};
    // A folder whose name has a newline or raw bytes is told by the folder's name, not by its
    // file's. not-asked-for….txt is not told because only wav was asked for.
    QTest::newRow("names that cannot be used")
        << QStringList{"ok.wav", "new\nline/in.wav"}
        << QList<QByteArray>{"bad\xff.wav", "folder-\xfe/in.wav", "not-asked-for\xff.txt"}
        << QStringList{} << QStringList{"ok.wav"} << QStringList{}
        << QStringList{QStringLiteral("folder-\ufffd"), QStringLiteral("new\ufffdline"),
                       QStringLiteral("bad\ufffd.wav")};
}

void IntakeFolderTest::whatIsSkippedIsTold() {
    QFETCH(QStringList, files);
    QFETCH(QList<QByteArray>, rawFiles);
    QFETCH(QStringList, modes);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, unreadable);
    QFETCH(QStringList, leftOut);
    FormFixture f;
    FileTree tree;
    for (const QString& file : files) {
        tree.file(file);
    }
    for (const QByteArray& file : rawFiles) {
        const qsizetype slash = file.lastIndexOf('/');
        // A raw name under a folder needs that folder made first from the same bytes.
        if (slash > 0) {
            ::mkdir((tree.nativeRoot() + '/' + file.left(slash)).constData(), 0755);
        }
        tree.file(file);
    }
    // The tree is opened to all first and the listed folders are narrowed afterwards, so only they
    // refuse the unprivileged user.
    tree.openToEveryone();
    for (const QString& folderMode : modes) {
        const QStringList parts = folderMode.split(QLatin1Char(':'));
        tree.setMode(parts[0], static_cast<mode_t>(parts[1].toUInt(nullptr, 8)));
    }
    std::optional<UnprivilegedFileAccess> unprivileged;
    if (!modes.isEmpty()) {
        // The user who walks must also keep the settings the button writes.
        QFile::setPermissions(f.configFolder(), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(Settings::storeFile(), QFileDevice::Permissions(0x6666));
        unprivileged.emplace();
        if (!unprivileged->active()) {
            QSKIP("cannot check files as an unprivileged user here");
        }
        // This proves the lowered rights hold: if b could still be opened, the case would show
        // nothing, so it fails.
        DIR* refused = ::opendir((tree.nativeRoot() + "/b").constData());
        if (refused) {
            ::closedir(refused);
        }
        QVERIFY2(!refused, "the unprivileged user could read the folder");
    }
    // Boxes from before the walk are cleared so that only the walk's box is counted.
    f.dialogs().clear();
    QCOMPARE(addThroughButton(f, QStringLiteral("wav"), tree.root()),
             PathsUnder(tree.root(), rows));
    unprivileged.reset();

    const auto messages = f.dialogs().messages();
    if (unreadable.isEmpty() && leftOut.isEmpty()) {
        QVERIFY(messages.isEmpty());
        return;
    }
    QCOMPARE(messages.size(), 1);
    const ScriptedDialogs::Box& box = messages.first();
    QCOMPARE(box.caption, QStringLiteral("Tonvale"));
    QCOMPARE(box.icon, MsgIcon::Information);
    // Each section header carries its count, such as "could not be read: 3" for b, s and
    // a/deeper/x, and appears only when that list is not empty.
    QCOMPARE(box.text.contains(QStringLiteral("could not be read: %1\r\n").arg(unreadable.size())),
             !unreadable.isEmpty());
    QCOMPARE(box.text.contains(QStringLiteral("exists: %1\r\n").arg(leftOut.size())),
             !leftOut.isEmpty());
    // Each named path stands on its own line: either between two CRLF breaks, or after the last
    // one at the end of the text.
    for (const QString& path : PathsUnder(tree.root(), unreadable + leftOut)) {
        QVERIFY2(box.text.contains(QStringLiteral("\r\n") + path + QStringLiteral("\r\n")) ||
                     box.text.endsWith(QStringLiteral("\r\n") + path),
                 qPrintable(path));
    }
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
}

void IntakeFolderTest::oddNamesKeptExactly() {
    FormFixture f;
    FileTree tree;
    QStringList kept;
    for (const QString& name :
         {QStringLiteral("-leading dash.wav"), QStringLiteral("\"double\" 'single'.wav"),
          QStringLiteral("100% %s %n.wav"), QStringLiteral("  spaces  .wav"),
          QStringLiteral("Ünïcødé 音.wav"), QStringLiteral("%41 percent-folder %s/in.wav"),
          QStringLiteral("-x/\"q\"/in.wav")}) {
        kept << tree.file(name);
    }
    // Raw-byte names are not kept, whether of a file or of a folder, and neither is anything
    // inside such a folder.
    tree.file(QByteArray("latin1-\xe9.wav"));
    QCOMPARE(::mkdir((tree.nativeRoot() + "/folder-\xfe").constData(), 0755), 0);
    tree.file(QByteArray("folder-\xfe/in.wav"));
    // A control code, in a folder's name or a file's: not taken.
    tree.file(QStringLiteral("new\nline folder/in.wav"));
    tree.file(QStringLiteral("new\nline.wav"));

    const QStringList rows = addThroughButton(f, QStringLiteral("wav"), tree.root());
    QCOMPARE(sorted(rows), sorted(kept));
    // Rows must name existing files, which shows each name arrived unchanged.
    for (const QString& row : rows) {
        QVERIFY2(IsExistingFile(row), qPrintable(row));
    }
}

void IntakeFolderTest::theResultsFolderIsNotWalked_data() {
    QTest::addColumn<bool>("intoFolder");  // "Save results to this folder:" music/out
    QTest::addColumn<QStringList>("rows");
    // With * every file would be taken, so only skipping the results folder keeps out/a.aif out of
    // the rows.
    QTest::newRow("results into a folder inside the one walked: not walked")
        << true << QStringList{"a.wav"};
    QTest::newRow("results beside their sources: every folder walked")
        << false << QStringList{"a.wav", "out/a.aif"};
}

// With the results going into a folder inside the one walked, every file taken, the results of
// an earlier run are not taken in as sources of the next.
void IntakeFolderTest::theResultsFolderIsNotWalked() {
    QFETCH(bool, intoFolder);
    QFETCH(QStringList, rows);
    FormFixture f;
    FileTree tree;
    tree.file(QStringLiteral("a.wav"));
    tree.file(QStringLiteral("out/a.aif"));
    if (intoFolder) {
        // Results are set to go either into out, inside the walked folder, or beside their
        // sources.
        chooseFolder(f.form(), tree.root() + QStringLiteral("/out"));
    } else {
        chooseBeside(f.form());
    }
    QCOMPARE(addThroughButton(f, QStringLiteral("*"), tree.root()), PathsUnder(tree.root(), rows));
}

QTEST_MAIN(IntakeFolderTest)
#include "test_intake_folder.moc"
