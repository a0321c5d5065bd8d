#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "app/OpenWith.h"
#include "common/FileList.h"
#include "support/FileTree.h"
#include "support/FormFixture.h"

// Paths handed over on the command line join the list like a drop.
class OpenWithTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void pathsAreAdded_data();
    void pathsAreAdded();
    void missingPathsAreListedInOneMessage();
    void argumentsBecomeAbsolutePaths();

private:
    FileTree tree_;
};

void OpenWithTest::init() {
    tree_.file(QStringLiteral("one.wav"));
    tree_.file(QStringLiteral("Folder With Spaces/Grüße ♪ 1.wav"));
    tree_.file(QStringLiteral("Folder With Spaces/notes.txt"));
    tree_.file(QStringLiteral("Folder With Spaces/track 10.wav"));
    tree_.file(QStringLiteral("Folder With Spaces/Track 9.wav"));
    tree_.file(QStringLiteral("Folder With Spaces/deeper/two.WAV"));
}

void OpenWithTest::pathsAreAdded_data() {
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected");
    const QString file = tree_.root() + "/one.wav";
    const QString folder = tree_.root() + "/Folder With Spaces";
    // The folder is walked with "*.*": every file of the tree, not only WAV files, the folder's
    // own files before those of its sub-folders, each folder's as the file manager shows them.
    const QStringList walked = {folder + "/Grüße ♪ 1.wav", folder + "/notes.txt",
                                folder + "/Track 9.wav", folder + "/track 10.wav",
                                folder + "/deeper/two.WAV"};
    QTest::newRow("a file") << QStringList{file} << QStringList{file};
    QTest::newRow("a folder") << QStringList{folder} << walked;
    QTest::newRow("a file, then a folder")
        << QStringList{file, folder} << QStringList{file} + walked;
    QTest::newRow("a folder, then a file")
        << QStringList{folder, file} << walked + QStringList{file};
    QTest::newRow("spaces and non-ASCII")
        << QStringList{folder + "/Grüße ♪ 1.wav"} << QStringList{folder + "/Grüße ♪ 1.wav"};
}

void OpenWithTest::pathsAreAdded() {
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);
    FormFixture fixture;
    fixture.dialogs().clear();
    OpenWith::addPaths(fixture.form(), given);
    QVERIFY(fixture.waitForIntake());
    // The paths handed over keep their order.
    QCOMPARE(rowPaths(fixture.form().fileList()), expected);
    // A walked row keeps the folder it was opened from as its root; a file opened on its own
    // has none.
    const QString folder = tree_.root() + "/Folder With Spaces";
    for (int row = 1; row <= fixture.form().fileList().rowCount(); ++row) {
        const FileRow added = fixture.form().fileList().fileRow(row);
        const bool walked = given.contains(folder) && added.path.startsWith(folder + '/');
        QCOMPARE(added.root, walked ? folder : QString());
    }
    QVERIFY(fixture.dialogs().messages().isEmpty());
    QCOMPARE(fixture->mousePointer(), 0);
}

// What cannot be added is listed in one message, each path with why: missing, or there but no
// regular file (a pipe, a device).
void OpenWithTest::missingPathsAreListedInOneMessage() {
    FormFixture fixture;
    fixture.dialogs().clear();
    const QString file = tree_.root() + "/one.wav";
    const QString gone1 = tree_.root() + "/gone ♪.wav";
    const QString gone2 = tree_.root() + "/no such folder";
    const QString pipe = tree_.root() + "/a pipe.wav";
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = QStringLiteral("/dev/null");
    OpenWith::addPaths(fixture.form(), {gone1, file, pipe, gone2, device});
    QVERIFY(fixture.waitForIntake());
    QCOMPARE(rowPaths(fixture.form().fileList()), QStringList{file});
    const auto messages = fixture.dialogs().messages();
    QCOMPARE(messages.size(), 1);
    const QString notFound = QStringLiteral(": no file or folder of that name was found");
    const QString notRegular = QStringLiteral(": not a regular file");
    const QStringList lines = {gone1 + notFound, pipe + notRegular, gone2 + notFound,
                               device + notRegular};
    QCOMPARE(messages.first().text, QStringLiteral("These were not added to the list:\r\n\r\n") +
                                        lines.join(QStringLiteral("\r\n")));
    QCOMPARE(messages.first().icon, MsgIcon::Warning);
}

void OpenWithTest::argumentsBecomeAbsolutePaths() {
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tree_.root()));
    QByteArray program("tonvale"), relative("one.wav"), absolute("/tmp/x y.wav"), empty("");
    QByteArray unicode = QFile::encodeName(QStringLiteral("Grüße.wav"));
    char* argv[] = {program.data(),  relative.data(), empty.data(),
                    absolute.data(), unicode.data(),  nullptr};
    const QStringList paths = OpenWith::pathsFromArguments(5, argv);
    QDir::setCurrent(previous);
    QCOMPARE(paths, (QStringList{tree_.root() + "/one.wav", "/tmp/x y.wav",
                                 tree_.root() + QStringLiteral("/Grüße.wav")}));
}

QTEST_MAIN(OpenWithTest)
#include "test_open_with.moc"
