/*
 * Checks the folder-listing helpers against real folders that a FileTree builds afresh in each
 * test. The tests cover which entries a listing keeps, the order names come in, how an unreadable,
 * empty or missing folder is told apart, and which existence answers and attribute numbers a path
 * gets. Each data-driven slot pairs a _data method, which adds typed columns and named rows, with
 * a body that fetches those columns by the same names and types. QTest runs the body once per row.
 */
#include <sys/stat.h>

#include <cerrno>

#include <QTest>

#include "intake/AddFolder.h"
#include "paths/FileAttributes.h"
#include "paths/FolderListing.h"
#include "support/FileTree.h"

class IntakeListingTest : public QObject {
    Q_OBJECT
private slots:
    void listingCounts_data();
    void listingCounts();
    void namesInTheOrderShown_data();
    void namesInTheOrderShown();
    void listingMatchesWithoutCaseAndOnlyFiles();
    void unreadableFolderIsToldFromAnEmptyOne();
    void isExistingFile_data();
    void isExistingFile();
    void attributes_data();
    void attributes();
    void unsafeCharacters_data();
    void unsafeCharacters();
};

void IntakeListingTest::listingCounts_data() {
    QTest::addColumn<int>("matching");
    QTest::newRow("empty folder") << 0;
    QTest::newRow("one") << 1;
    // The counts sit on either side of the listing's room sizes, as the row names say, so a name
    // lost at such an edge makes the comparison fail.
    QTest::newRow("exactly the first room") << 100;
    QTest::newRow("one more than the first room") << 101;
    QTest::newRow("beyond the grown room") << 151;
}

void IntakeListingTest::listingCounts() {
    QFETCH(int, matching);
    FileTree tree;
    QStringList expected;
    // Each .wav gets a .txt sibling, so the pattern must drop exactly half the folder; expected
    // holds only the .wav names, in the numeric order the listing must give.
    for (int i = 0; i < matching; ++i) {
        expected << QStringLiteral("f%1.wav").arg(i);
        tree.file(expected.last());
        tree.file(QStringLiteral("f%1.txt").arg(i));
    }
    // In the order of their numbers, not of their bytes ("f10" after "f9").
    QCOMPARE(ListFilesInFolder(tree.root(), QStringLiteral("*.wav")), expected);
    // A caller walking the names finds nothing to do in an empty or unmatched folder.
    QVERIFY(ListFilesInFolder(tree.root(), QStringLiteral("*.mp3")).isEmpty());
    // A missing folder yields an empty list through this call too; only ReadFileListing's error
    // field tells it from an empty one.
    QVERIFY(ListFilesInFolder(tree.root() + QStringLiteral("/missing"), QStringLiteral("*.*"))
                .isEmpty());
}

void IntakeListingTest::unreadableFolderIsToldFromAnEmptyOne() {
    FileTree tree;
    tree.file(QStringLiteral("shut/a.wav"));
    tree.folder(QStringLiteral("empty"));
    // Everything is opened up first, and then only "shut" loses all permission bits, so the other
    // two outcomes stay reachable for the unprivileged user.
    tree.openToEveryone();
    tree.setMode(QStringLiteral("shut"), 0);
    const UnprivilegedFileAccess user;
    // Permission bits would not stop a privileged process from reading "shut", so the EACCES check
    // means nothing unless an unprivileged identity could be taken.
    if (!user.active()) {
        QSKIP("cannot check files as an unprivileged user here");
    }
    const FileListing shut = ReadFileListing(tree.root() + QStringLiteral("/shut"), "*.*");
    const FileListing empty = ReadFileListing(tree.root() + QStringLiteral("/empty"), "*.*");
    const FileListing missing = ReadFileListing(tree.root() + QStringLiteral("/missing"), "*.*");
    // An unreadable folder gives no names, as an empty one does, so the error code alone separates
    // the three: EACCES, 0 and ENOENT.
    QVERIFY(shut.names.isEmpty());
    QCOMPARE(shut.error, EACCES);
    QCOMPARE(empty.error, 0);
    QCOMPARE(missing.error, ENOENT);
}

void IntakeListingTest::namesInTheOrderShown_data() {
    // Names are created in the order given, each as a file and as a folder; the listings give
    // them as the file manager shows them.
    QTest::addColumn<QList<QByteArray>>("created");
    QTest::addColumn<QStringList>("shown");
    // The number of created names expected in FileListing::unusable rather than in names.
    QTest::addColumn<int>("undecodable");
    // Digit runs compare by value: f0099 reads as 99, so it falls between f10 and f100, and g2
    // follows every f name.
    QTest::newRow("digits by their value")
        << QList<QByteArray>{"f10", "f9", "f100", "f1", "f0099", "g2"}
        << QStringList{"f1", "f9", "f10", "f0099", "f100", "g2"} << 0;
    // Case is ignored, and a name without an extension ("c") still sorts by its letters, between
    // B.wav and f2.wav.
    QTest::newRow("case ignored") << QList<QByteArray>{"F10.wav", "a.wav", "f2.wav", "B.wav", "c"}
                                  << QStringList{"a.wav", "B.wav", "c", "f2.wav", "F10.wav"} << 0;
    QTest::newRow("accents beside the plain letter")
        << QList<QByteArray>{"f",
                             "\xc3\xa9t\xc3\xa9",
                             "ete",
                             "z",
                             "\xc3\x89"
                             "cole",
                             "e"}
        << QStringList{"e",   QStringLiteral("\u00c9cole"),
                       "ete", QStringLiteral("\u00e9t\u00e9"),
                       "f",   "z"}
        << 0;
    // When names are equal apart from case, byte order breaks the tie: 'O' (0x4F) sorts before 'o'
    // (0x6F), and 'W' before 'w', so song.WAV precedes song.wav.
    QTest::newRow("names that differ only in case, by their bytes")
        << QList<QByteArray>{"song.wav", "SONG.wav", "Song.wav", "song.WAV"}
        << QStringList{"SONG.wav", "Song.wav", "song.WAV", "song.wav"} << 0;
    // Two of the four names are not valid UTF-8, so they are left out of names and counted in
    // unusable.
    QTest::newRow("names that are no UTF-8 left out and counted")
        << QList<QByteArray>{"b\xff", "a", "c\xed\xa0\x80", "b"} << QStringList{"a", "b"} << 2;
    // A genuine U+FFFD is valid UTF-8 and is kept, so the replacement character itself is never
    // taken as the mark of a failed decode.
    QTest::newRow("a name really holding U+FFFD is kept")
        << QList<QByteArray>{"x\xef\xbf\xbd", "\xef\xbf\xbd"}
        << QStringList{QStringLiteral("x\ufffd"), QStringLiteral("\ufffd")} << 0;
}

void IntakeListingTest::namesInTheOrderShown() {
    QFETCH(QList<QByteArray>, created);
    QFETCH(QStringList, shown);
    QFETCH(int, undecodable);
    FileTree tree;
    tree.folder(QStringLiteral("files"));
    tree.folder(QStringLiteral("folders"));
    for (const QByteArray& name : created) {
        // Names are created from raw bytes, with the folders made by mkdir on the native root, so
        // that names that are not UTF-8 reach the disk unchanged.
        tree.file("files/" + name);
        QCOMPARE(::mkdir((tree.nativeRoot() + "/folders/" + name).constData(), 0755), 0);
    }
    const FileListing files =
        ReadFileListing(tree.root() + QStringLiteral("/files"), QStringLiteral("*.*"));
    QCOMPARE(files.names, shown);
    QCOMPARE(files.unusable.size(), undecodable);

    // Sub-folders in the same order; the walk decides about names that are no UTF-8.
    QStringList folders;
    // ListSubFolders hands back raw byte names; this loop applies HasUnsafeCharacters itself and
    // must end with the same list the file listing gave.
    for (const SubFolder& sub : ListSubFolders(tree.root() + QStringLiteral("/folders")).folders) {
        if (!HasUnsafeCharacters(sub.name)) {
            folders << QFile::decodeName(sub.name);
        }
    }
    QCOMPARE(folders, shown);
}

void IntakeListingTest::listingMatchesWithoutCaseAndOnlyFiles() {
    FileTree tree;
    // The names mix extension case, a missing extension and a leading dot, and the leading-dot
    // name must still be listed.
    for (const char* name : {"SONG.WAV", "a.wav", "b.Wav", "c.mp3", "noext", ".hidden.wav"}) {
        tree.file(QLatin1String(name));
    }
    // A folder, a link, a dangling link and a FIFO all match *.wav, but of these only the link to
    // a real file may appear.
    tree.folder(QStringLiteral("folder.wav"));
    tree.link(QStringLiteral("link.wav"), tree.root() + QStringLiteral("/a.wav"));
    tree.link(QStringLiteral("dangling.wav"), tree.root() + QStringLiteral("/gone.wav"));
    QCOMPARE(
        ::mkfifo(QFile::encodeName(tree.root() + QStringLiteral("/pipe.wav")).constData(), 0644),
        0);

    // Matching ignores case, so b.Wav and SONG.WAV are kept, and SONG.WAV sorts last without
    // regard to case.
    QCOMPARE(ListFilesInFolder(tree.root(), QStringLiteral("*.wav")),
             (QStringList{".hidden.wav", "a.wav", "b.Wav", "link.wav", "SONG.WAV"}));
    // A trailing separator on the folder is accepted, and "*.*" also matches noext, so it stands
    // for every plain file.
    QCOMPARE(
        ListFilesInFolder(tree.root() + QLatin1Char('/'), QStringLiteral("*.*")),
        (QStringList{".hidden.wav", "a.wav", "b.Wav", "c.mp3", "link.wav", "noext", "SONG.WAV"}));
}

void IntakeListingTest::isExistingFile_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("expected");
    QTest::newRow("file") << "a.wav" << true;
    QTest::newRow("hidden") << ".h.wav" << true;
    QTest::newRow("read-only") << "ro.wav" << true;
    QTest::newRow("link to a file") << "link.wav" << true;
    QTest::newRow("folder") << "sub" << false;
    QTest::newRow("missing") << "missing.wav" << false;
    QTest::newRow("dangling link") << "dangling.wav" << false;
    QTest::newRow("fifo") << "pipe.wav" << false;
    // A NUL after "a.wav" must not cut the path short to the existing file.
    QTest::newRow("NUL after a real file") << QStringLiteral("a.wav") + QChar(0) + "x" << false;
}

void IntakeListingTest::isExistingFile() {
    QFETCH(QString, relative);
    QFETCH(bool, expected);
    FileTree tree;
    tree.file(QStringLiteral("a.wav"));
    tree.file(QStringLiteral(".h.wav"));
    tree.file(QStringLiteral("ro.wav"));
    tree.setMode(QStringLiteral("ro.wav"), 0444);
    tree.folder(QStringLiteral("sub"));
    tree.link(QStringLiteral("link.wav"), QStringLiteral("a.wav"));
    tree.link(QStringLiteral("dangling.wav"), QStringLiteral("gone.wav"));
    ::mkfifo(QFile::encodeName(tree.root() + QStringLiteral("/pipe.wav")).constData(), 0644);
    QCOMPARE(IsExistingFile(tree.root() + QLatin1Char('/') + relative), expected);
    // An empty path is never an existing file.
    QVERIFY(!IsExistingFile(QString()));
}

void IntakeListingTest::attributes_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("expected");
    // Each number is a sum of bits: 32 for a file, +1 read-only, +2 hidden, 16 for a folder and
    // +1024 for a link. For example, 35 = 32+1+2 and 1042 = 1024+16+2.
    QTest::newRow("writable file: archive") << "a.wav" << 32;
    QTest::newRow("read-only file") << "ro.wav" << 33;
    QTest::newRow("writable hidden file: 34") << ".h.wav" << 34;
    QTest::newRow("read-only hidden file") << ".ro.wav" << 35;
    QTest::newRow("folder") << "sub" << 16;
    QTest::newRow("folder with separator") << "sub/" << 16;
    // A hidden folder is 16+2 = 18 and never also carries the 4 bit, which would make 22.
    QTest::newRow("hidden folder, never 22") << ".sub" << 18;
    QTest::newRow("link to a folder") << "link" << 1040;
    QTest::newRow("link to a folder, with separator") << "link/" << 1040;
    QTest::newRow("hidden link to a folder, never 1046") << ".link" << 1042;
    QTest::newRow("link to a file") << "file-link" << 1056;
    QTest::newRow("missing") << "missing" << -1;
}

void IntakeListingTest::attributes() {
    QFETCH(QString, relative);
    QFETCH(int, expected);
    FileTree tree;
    tree.file(QStringLiteral("a.wav"));
    tree.file(QStringLiteral("ro.wav"));
    tree.setMode(QStringLiteral("ro.wav"), 0444);
    tree.file(QStringLiteral(".h.wav"));
    tree.file(QStringLiteral(".ro.wav"));
    tree.setMode(QStringLiteral(".ro.wav"), 0400);
    tree.folder(QStringLiteral("sub"));
    tree.folder(QStringLiteral(".sub"));
    tree.link(QStringLiteral("link"), QStringLiteral("sub"));
    tree.link(QStringLiteral(".link"), QStringLiteral("sub"));
    tree.link(QStringLiteral("file-link"), QStringLiteral("a.wav"));
    // A path without attributes yields an empty optional, mapped here to -1.
    QCOMPARE(GetFileAttributes(tree.root() + QLatin1Char('/') + relative).value_or(-1), expected);
}

void IntakeListingTest::unsafeCharacters_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("unsafe");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("plain") << QByteArray("Music 2021") << false;
    QTest::newRow("beyond Latin-1") << QStringLiteral("Лето 音楽 ü").toUtf8() << false;
    // The boundaries bracket the control ranges: 126 is safe and 127 unsafe, 159 (U+009F) is
    // unsafe and 160 (U+00A0) safe.
    QTest::newRow("last safe before 127") << QByteArray("~") << false;
    QTest::newRow("first safe after 159") << QStringLiteral("\u00a0").toUtf8() << false;
    // Wildcard and bracket characters are legal in names and count as safe.
    QTest::newRow("question mark") << QByteArray("Live?") << false;
    QTest::newRow("star and brackets") << QByteArray("*[a]") << false;
    QTest::newRow("U+FFFD itself") << QStringLiteral("a\ufffd").toUtf8() << false;
    QTest::newRow("newline") << QByteArray("a\nb") << true;
    QTest::newRow("code 31") << QByteArray("a\x1f") << true;
    QTest::newRow("code 127") << QByteArray("a\x7f") << true;
    QTest::newRow("U+0085") << QStringLiteral("\u0085").toUtf8() << true;
    QTest::newRow("code 159") << QStringLiteral("\u009f").toUtf8() << true;
    QTest::newRow("a byte that is no UTF-8") << QByteArray("a\xff") << true;
    // A lone Latin-1 byte such as 0xE9 is not valid UTF-8, so it counts as unsafe, just like a
    // stray 0xFF or an encoded surrogate.
    QTest::newRow("Latin-1 e acute") << QByteArray("caf\xe9") << true;
    QTest::newRow("an encoded surrogate") << QByteArray("a\xed\xa0\x80") << true;
}

void IntakeListingTest::unsafeCharacters() {
    QFETCH(QByteArray, name);
    QFETCH(bool, unsafe);
    QCOMPARE(HasUnsafeCharacters(name), unsafe);
}

// Runs the tests under a QCoreApplication, with no GUI objects created.
QTEST_GUILESS_MAIN(IntakeListingTest)
#include "test_intake_listing.moc"
