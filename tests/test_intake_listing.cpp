#include <sys/stat.h>

#include <QtTest>

#include "intake/AddFolder.h"
#include "paths/FileAttributes.h"
#include "paths/FolderListing.h"
#include "support/FileTree.h"

class IntakeListingTest : public QObject {
    Q_OBJECT
private slots:
    void listingCounts_data();
    void listingCounts();
    void listingMatchesWithoutCaseAndOnlyFiles();
    void listingLeavesOutNamesNoTextNames();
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
    QTest::newRow("exactly the first room") << 100;
    QTest::newRow("one more than the first room") << 101;
    QTest::newRow("beyond the grown room") << 151;
}

void IntakeListingTest::listingCounts() {
    QFETCH(int, matching);
    FileTree tree;
    QStringList expected;
    for (int i = 0; i < matching; ++i) {
        expected << QStringLiteral("f%1.wav").arg(i);
        tree.file(expected.last());
        tree.file(QStringLiteral("f%1.txt").arg(i));
    }
    QStringList names = ListFilesInFolder(tree.root(), QStringLiteral("*.wav"));
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
    // A caller walking the names finds nothing to do in an empty or unmatched folder.
    QVERIFY(ListFilesInFolder(tree.root(), QStringLiteral("*.mp3")).isEmpty());
    QVERIFY(ListFilesInFolder(tree.root() + QStringLiteral("/missing"), QStringLiteral("*.*"))
                .isEmpty());
}

void IntakeListingTest::listingMatchesWithoutCaseAndOnlyFiles() {
    FileTree tree;
    for (const char* name : {"SONG.WAV", "a.wav", "b.Wav", "c.mp3", "noext", ".hidden.wav"}) {
        tree.file(QLatin1String(name));
    }
    tree.folder(QStringLiteral("folder.wav"));
    tree.link(QStringLiteral("link.wav"), tree.root() + QStringLiteral("/a.wav"));
    tree.link(QStringLiteral("dangling.wav"), tree.root() + QStringLiteral("/gone.wav"));
    QCOMPARE(
        ::mkfifo(QFile::encodeName(tree.root() + QStringLiteral("/pipe.wav")).constData(), 0644),
        0);

    QStringList wav = ListFilesInFolder(tree.root(), QStringLiteral("*.wav"));
    wav.sort();
    QCOMPARE(wav, (QStringList{".hidden.wav", "SONG.WAV", "a.wav", "b.Wav", "link.wav"}));
    QStringList every = ListFilesInFolder(tree.root() + QLatin1Char('/'), QStringLiteral("*.*"));
    every.sort();
    QCOMPARE(every, (QStringList{".hidden.wav", "SONG.WAV", "a.wav", "b.Wav", "c.mp3", "link.wav",
                                 "noext"}));
}

void IntakeListingTest::listingLeavesOutNamesNoTextNames() {
    FileTree tree;
    tree.file(QByteArray("bad\xff.wav"));
    tree.file(QByteArray("bad\xed\xa0\x80.wav"));  // an encoded surrogate is not UTF-8 either
    const QString replacement = QStringLiteral("bad") + QChar::ReplacementCharacter + ".wav";
    tree.file(replacement);
    const QString odd = QStringLiteral("-a \"q\" 'x' %20 \n\t ü.wav");
    tree.file(odd);
    QStringList names = ListFilesInFolder(tree.root(), QStringLiteral("*.wav"));
    names.sort();
    // The file really named with U+FFFD is there once; the undecodable names are left out.
    QCOMPARE(names, (QStringList{odd, replacement}));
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
    QVERIFY(!IsExistingFile(QString()));
}

void IntakeListingTest::attributes_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("expected");
    QTest::newRow("writable file: archive") << "a.wav" << 32;
    QTest::newRow("read-only file") << "ro.wav" << 33;
    QTest::newRow("writable hidden file: 34") << ".h.wav" << 34;
    QTest::newRow("read-only hidden file") << ".ro.wav" << 35;
    QTest::newRow("folder") << "sub" << 16;
    QTest::newRow("folder with separator") << "sub/" << 16;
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
    QCOMPARE(GetFileAttributes(tree.root() + QLatin1Char('/') + relative).value_or(-1), expected);
}

void IntakeListingTest::unsafeCharacters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unsafe");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("plain") << "Music 2021" << false;
    QTest::newRow("beyond Latin-1") << QStringLiteral("Лето 音楽 ü") << false;
    QTest::newRow("last safe before 127") << "~" << false;
    QTest::newRow("first safe after 159") << QStringLiteral("\u00a0") << false;
    QTest::newRow("newline") << "a\nb" << true;
    QTest::newRow("code 31") << QStringLiteral("a\x1f") << true;
    QTest::newRow("code 127") << QStringLiteral("a\x7f") << true;
    QTest::newRow("code 159") << QStringLiteral("\u009f") << true;
    QTest::newRow("question mark") << "what?" << true;
    QTest::newRow("undecodable byte") << QStringLiteral("a\ufffd") << true;
}

void IntakeListingTest::unsafeCharacters() {
    QFETCH(QString, name);
    QFETCH(bool, unsafe);
    QCOMPARE(HasUnsafeCharacters(name), unsafe);
}

QTEST_GUILESS_MAIN(IntakeListingTest)
#include "test_intake_listing.moc"
