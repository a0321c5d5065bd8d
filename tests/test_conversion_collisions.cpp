// No result lands on a file in the list or on another result of the same run, however the
// two are reached: links, other folders, names that differ only in case.
#include <QCheckBox>
#include <functional>

#include "support/ConversionTestIncludes.h"

using namespace SoundFiles;

class ConversionCollisionsTest : public QObject {
    Q_OBJECT
private slots:
    void collisions_data();
    void collisions();
};

namespace {

// A small exFAT disk mounted for the life of the object: a folder that ignores case, as on the
// USB sticks and memory cards users carry sound files on. Mounting needs root and a loop device.
class ExfatDisk {
public:
    explicit ExfatDisk(const QString& path) : path_(path), image_(path + QStringLiteral(".img")) {
        QDir().mkpath(path_);
        QFile file(image_);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(16 << 20)) {
            return;
        }
        file.close();
        if (!run(QStringLiteral("mkfs.exfat"), {image_})) {
            return;
        }
        QProcess losetup;
        losetup.start(QStringLiteral("losetup"),
                      {QStringLiteral("-f"), QStringLiteral("--show"), image_});
        if (!losetup.waitForFinished() || losetup.exitCode() != 0) {
            return;
        }
        loop_ = QString::fromLocal8Bit(losetup.readAllStandardOutput()).trimmed();
        mounted_ = run(QStringLiteral("mount.exfat-fuse"), {loop_, path_});
    }
    ~ExfatDisk() {
        if (mounted_) {
            run(QStringLiteral("umount"), {path_});
        }
        if (!loop_.isEmpty()) {
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop_});
        }
    }
    ExfatDisk(const ExfatDisk&) = delete;
    ExfatDisk& operator=(const ExfatDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& path() const { return path_; }

private:
    static bool run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QString path_;
    QString image_;
    QString loop_;
    bool mounted_ = false;
};

// One layout of the collision table: what is made, what is listed, where results go, and what
// must come of it. Paths are relative to the root of the tree every layout starts from:
// a/song.wav, a/song.aif (an earlier result of other sound), a/other.wav and an empty b/. In the
// folder and the report's lines, "%1" stands for the root.
struct CollisionCase {
    bool ignoresCase = false;  // on an exFAT disk, as USB sticks and memory cards have
    QString arrange;           // shell commands run in the root before the run
    QStringList sources;       // more sources, each made a length of its own
    QStringList rows;
    QStringList roots;  // each row's root, where it has one
    QString folder;     // results go to this folder; empty: beside their sources
    bool keepSubFolders = false;
    QStringList refused;                             // the report's lines
    QStringList listedTwice;                         // the report's lines of that list
    QStringList untouched{"a/song.aif"};             // files whose bytes must stay as they were
    QStringList results{"a/other.aif=a/other.wav"};  // result=source: the sound it holds
};

// A layout: the defaults, with what the function sets.
CollisionCase layout(const std::function<void(CollisionCase&)>& set) {
    CollisionCase c;
    set(c);
    return c;
}

QString inList(const QString& row, const QString& listed) {
    return QStringLiteral("%1/") + row +
           QStringLiteral(": the result would replace a file in the list: %1/") + listed;
}

QString sameName(const QString& row, const QString& first) {
    return QStringLiteral("%1/") + row +
           QStringLiteral(": another file of this batch has the same result name: %1/") + first;
}

// The layout on a disk that ignores case: of two sources whose results differ only in case, the
// second is refused and only the first converts.
CollisionCase ignoringCase(CollisionCase c, const QString& second, const QString& first) {
    c.ignoresCase = true;
    c.refused = {sameName(second, first)};
    c.results.removeIf([&](const QString& result) { return result.endsWith(u'=' + second); });
    return c;
}

// The closing box: "Done." alone, or the counts and the lines of each list.
QString doneBox(const QStringList& refused, const QStringList& listedTwice, qsizetype total) {
    if (refused.isEmpty() && listedTwice.isEmpty()) {
        return QStringLiteral("Done.");
    }
    if (listedTwice.isEmpty()) {
        return notConverted(refused, total);
    }
    QString box =
        QStringLiteral("Done. %1 of %2 files converted").arg(total - refused.size()).arg(total);
    if (!refused.isEmpty()) {
        box += QStringLiteral(", %1 failed").arg(refused.size());
    }
    box += QStringLiteral(", %1 listed twice").arg(listedTwice.size());
    if (!refused.isEmpty()) {
        box += notConverted(refused, total).mid(notConverted(refused, total).indexOf(u'\r'));
    }
    return box +
           QStringLiteral("\r\n\r\n%1 listed twice:\r\n")
               .arg(listedTwice.size() == 1
                        ? QStringLiteral("1 file was")
                        : QStringLiteral("%1 files were").arg(listedTwice.size())) +
           listedTwice.join(QStringLiteral("\r\n"));
}

}  // namespace

Q_DECLARE_METATYPE(CollisionCase)

void ConversionCollisionsTest::collisions_data() {
    QTest::addColumn<CollisionCase>("c");
    const QStringList ownRows = {"a/song.aif", "a/other.wav"};
    const QStringList ownRefused = {inList("a/song.aif", "a/song.aif")};
    QTest::newRow("an .aif row beside itself") << layout([&](CollisionCase& c) {
        c.rows = ownRows;
        c.refused = ownRefused;
    });
    QTest::newRow("an .aif row with its own folder chosen") << layout([&](CollisionCase& c) {
        c.rows = ownRows;
        c.folder = "%1/a/";
        c.refused = ownRefused;
    });
    QTest::newRow("an .aif row with its own folder through a linked folder")
        << layout([&](CollisionCase& c) {
               c.arrange = "ln -s \"$PWD/a\" link";
               c.rows = ownRows;
               c.folder = "%1/link";
               c.refused = ownRefused;
               c.results = {"link/other.aif=a/other.wav"};
           });
    QTest::newRow("song.wav beside song.aif, both listed") << layout([](CollisionCase& c) {
        c.rows = {"a/song.wav", "a/song.aif", "a/other.wav"};
        c.refused = {inList("a/song.wav", "a/song.aif"), inList("a/song.aif", "a/song.aif")};
    });
    QTest::newRow("the result is a hard link of a listed file") << layout([](CollisionCase& c) {
        c.arrange = "ln a/song.aif b/kept.aif";
        c.rows = {"a/song.wav", "b/kept.aif", "a/other.wav"};
        c.refused = {inList("a/song.wav", "b/kept.aif"), inList("b/kept.aif", "b/kept.aif")};
    });
    QTest::newRow("a listed link leads to the result") << layout([](CollisionCase& c) {
        c.arrange = "ln -s \"$PWD/a/song.aif\" b/alias.aif";
        c.rows = {"a/song.wav", "b/alias.aif", "a/other.wav"};
        c.refused = {inList("a/song.wav", "b/alias.aif"), inList("b/alias.aif", "b/alias.aif")};
    });
    QTest::newRow("one name from two folders") << layout([](CollisionCase& c) {
        c.sources = {"b/song.wav"};
        c.rows = {"a/song.wav", "b/song.wav", "a/other.wav"};
        c.folder = "%1";
        c.refused = {sameName("b/song.wav", "a/song.wav")};
        c.results = {"song.aif=a/song.wav", "other.aif=a/other.wav"};
    });
    // The same file in two rows is converted once, for its first row; the later one counts as
    // converted.
    QTest::newRow("one file listed twice") << layout([](CollisionCase& c) {
        c.rows = {"a/other.wav", "a/song.wav", "a/other.wav"};
        c.untouched = {};
        c.results = {"a/song.aif=a/song.wav", "a/other.aif=a/other.wav"};
        c.listedTwice = {"%1/a/other.wav: listed twice; converted once"};
    });
    QTest::newRow("a file and a link to it, into one folder") << layout([](CollisionCase& c) {
        c.arrange = "ln -s \"$PWD/a/other.wav\" b/other.wav";
        c.rows = {"a/other.wav", "b/other.wav"};
        c.folder = "%1/b";
        c.results = {"b/other.aif=a/other.wav"};
        c.listedTwice = {"%1/b/other.wav: listed twice (as %1/a/other.wav); converted once"};
    });
    QTest::newRow("a file on its own and with its folder, sub-folders kept")
        << layout([](CollisionCase& c) {
               c.rows = {"a/other.wav", "a/other.wav"};
               c.roots = {"", "a"};
               c.folder = "%1/b";
               c.keepSubFolders = true;
               c.results = {"b/other.aif=a/other.wav"};
               c.listedTwice = {"%1/a/other.wav: listed twice; converted once"};
           });
    QTest::newRow("an unlisted file of the result's name") << layout([](CollisionCase& c) {
        c.arrange = "chmod 444 a/song.aif";
        c.rows = {"a/song.wav", "a/other.wav"};
        c.untouched = {};
        c.results = {"a/song.aif=a/song.wav", "a/other.aif=a/other.wav"};
    });
    const CollisionCase otherCase = layout([](CollisionCase& c) {
        c.sources = {"b/SONG.wav"};
        c.rows = {"a/song.wav", "b/SONG.wav", "a/other.wav"};
        c.folder = "%1";
        c.results = {"song.aif=a/song.wav", "SONG.aif=b/SONG.wav", "other.aif=a/other.wav"};
    });
    QTest::newRow("names that differ in case, from two folders") << otherCase;
    QTest::newRow("names that differ in case, on a disk that ignores case")
        << ignoringCase(otherCase, "b/SONG.wav", "a/song.wav");
    QTest::newRow("song.wav beside SONG.aif, both listed, on a disk that ignores case")
        << layout([](CollisionCase& c) {
               c.ignoresCase = true;
               c.arrange = "mv a/song.aif a/SONG.aif";
               c.rows = {"a/song.wav", "a/SONG.aif", "a/other.wav"};
               c.refused = {inList("a/song.wav", "a/SONG.aif"), inList("a/SONG.aif", "a/SONG.aif")};
               c.untouched = {"a/SONG.aif"};
           });
    // "x/Album/song.wav" and "y/ALBUM/song.wav", each added with its own root.
    const CollisionCase subFolders = layout([](CollisionCase& c) {
        c.arrange = "mkdir out";
        c.sources = {"x/Album/song.wav", "y/ALBUM/song.wav"};
        c.rows = {"x/Album/song.wav", "y/ALBUM/song.wav", "a/other.wav"};
        c.roots = {"x", "y", ""};
        c.folder = "%1/out";
        c.keepSubFolders = true;
        c.results = {"out/Album/song.aif=x/Album/song.wav", "out/ALBUM/song.aif=y/ALBUM/song.wav",
                     "out/other.aif=a/other.wav"};
    });
    QTest::newRow("kept sub-folders that differ in case") << subFolders;
    QTest::newRow("kept sub-folders that differ in case, on a disk that ignores case")
        << ignoringCase(subFolders, "y/ALBUM/song.wav", "x/Album/song.wav");
}

// No result lands on a file the user listed, however it is reached, or on another result of
// the same run; an existing file that is not listed is replaced as the user expects.
void ConversionCollisionsTest::collisions() {
    QFETCH(CollisionCase, c);
    QTemporaryDir dir;
    std::optional<ExfatDisk> disk;
    if (c.ignoresCase) {
        disk.emplace(dir.filePath(QStringLiteral("disk")));
        if (!disk->mounted()) {
            QSKIP(
                "cannot mount an exFAT disk here (needs root, a loop device, exfat-fuse and "
                "exfatprogs); names that differ in case are not tried");
        }
    }
    const QString root = disk ? disk->path() : dir.path();
    const auto under = [&root](const QString& relative) {
        return root + QLatin1Char('/') + relative;
    };
    const auto withRoot = [&root](QString text) {
        return text.replace(QStringLiteral("%1"), root);
    };
    const QString a = under(QStringLiteral("a"));
    QDir(root).mkpath(QStringLiteral("a"));
    QDir(root).mkpath(QStringLiteral("b"));
    QVERIFY(!makeWav(a, QStringLiteral("song.wav")).isEmpty());
    QVERIFY(
        sox({makeWav(root, QStringLiteral("earlier.wav"), 0.4), a + QStringLiteral("/song.aif")}));
    QVERIFY(!makeWav(a, QStringLiteral("other.wav")).isEmpty());
    for (qsizetype i = 0; i < c.sources.size(); ++i) {
        const QString folder = FolderOfPath(under(c.sources[i])).chopped(1);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(!makeWav(folder, FileNameOfPath(c.sources[i]), 0.3 + 0.05 * double(i)).isEmpty());
    }
    if (!c.arrange.isEmpty()) {
        QCOMPARE(runShell(QStringLiteral("cd '%1' && %2").arg(root, c.arrange)), 0);
    }
    QMap<QString, QByteArray> before;
    for (const QString& path : c.untouched) {
        before[path] = fileHash(under(path));
    }

    FormFixture f;
    if (c.folder.isEmpty()) {
        chooseBeside(f.form());
    } else {
        chooseFolder(f.form(), withRoot(c.folder));
    }
    for (qsizetype row = 0; row < c.rows.size(); ++row) {
        const QString rowRoot = c.roots.value(row);
        f->fileList().AppendFileRow(under(c.rows[row]),
                                    rowRoot.isEmpty() ? QString() : under(rowRoot));
    }
    ui(f).Check1->setChecked(c.keepSubFolders);
    QVERIFY(convert(f.form()));
    QStringList refused;
    for (const QString& line : c.refused) {
        refused << withRoot(line);
    }
    QStringList listedTwice;
    for (const QString& line : c.listedTwice) {
        listedTwice << withRoot(line);
    }
    QCOMPARE(messageTexts(f.dialogs()), QStringList{doneBox(refused, listedTwice, c.rows.size())});
    for (const QString& path : c.untouched) {
        QCOMPARE(fileHash(under(path)), before[path]);
    }
    for (const QString& pair : c.results) {
        verifySameSound(under(pair.section(QLatin1Char('='), 0, 0)),
                        under(pair.section(QLatin1Char('='), 1)));
    }
    QVERIFY(partFiles(a).isEmpty());
    QVERIFY(partFiles(root).isEmpty());
}

QTEST_MAIN(ConversionCollisionsTest)
#include "test_conversion_collisions.moc"
