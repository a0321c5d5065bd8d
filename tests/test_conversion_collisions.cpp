// No result lands on a file in the list or on another result of the same run, however the
// two are reached: links, other folders, names that differ only in case.
#include <QCheckBox>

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

}  // namespace

void ConversionCollisionsTest::collisions_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("ignoresCase");  // on an exFAT disk, as USB sticks and cards have
    QTest::newRow("an .aif row beside itself") << "own beside" << false;
    QTest::newRow("an .aif row with its own folder chosen") << "own folder" << false;
    QTest::newRow("an .aif row with its own folder through a linked folder")
        << "own linked" << false;
    QTest::newRow("song.wav beside song.aif, both listed") << "other listed" << false;
    QTest::newRow("the result is a hard link of a listed file") << "other hard link" << false;
    QTest::newRow("a listed link leads to the result") << "other symlink" << false;
    QTest::newRow("one name from two folders") << "same name" << false;
    QTest::newRow("an unlisted file of the result's name") << "unlisted" << false;
    QTest::newRow("names that differ in case, from two folders") << "other case" << false;
    QTest::newRow("names that differ in case, on a disk that ignores case") << "other case" << true;
    QTest::newRow("song.wav beside SONG.aif, both listed, on a disk that ignores case")
        << "other listed, other case" << true;
    QTest::newRow("kept sub-folders that differ in case") << "sub-folders in other case" << false;
    QTest::newRow("kept sub-folders that differ in case, on a disk that ignores case")
        << "sub-folders in other case" << true;
}

namespace {

// One layout of the collision table: what is listed, where results go, and what must come of
// it. Every layout has a/song.wav, a/song.aif (an earlier result) and a/other.wav.
struct CollisionCase {
    QStringList rows;
    QStringList roots;               // each row's root, when it has one
    bool keepSubFolders = false;     // "Keep sub-folders"
    QString folder;                  // "": results beside their sources
    QStringList refused;             // the report's lines
    QStringList untouched;           // files whose bytes must stay as they were
    QMap<QString, QString> results;  // result: the source whose sound it holds
};

CollisionCase arrangeCollision(const QString& layout, const QString& root, bool ignoresCase) {
    const QString a = root + QStringLiteral("/a");
    const QString b = root + QStringLiteral("/b");
    const QString songWav = a + QStringLiteral("/song.wav");
    const QString songAif = a + QStringLiteral("/song.aif");
    const QString other = a + QStringLiteral("/other.wav");
    const QString inList = QStringLiteral(": the result would replace a file in the list: ");
    CollisionCase c{{}, {}, false, {}, {}, {songAif}, {{aifOf(other), other}}};
    if (layout.startsWith(QLatin1String("own"))) {
        if (layout == QLatin1String("own folder")) {
            c.folder = a + QLatin1Char('/');
        } else if (layout == QLatin1String("own linked")) {
            QFile::link(a, root + QStringLiteral("/link"));
            c.folder = root + QStringLiteral("/link");
            c.results = {{root + QStringLiteral("/link/other.aif"), other}};
        }
        c.rows = {songAif, other};
        c.refused = {songAif + inList + songAif};
    } else if (layout == QLatin1String("other listed")) {
        c.rows = {songWav, songAif, other};
        c.refused = {songWav + inList + songAif, songAif + inList + songAif};
    } else if (layout == QLatin1String("other hard link")) {
        const QString kept = b + QStringLiteral("/kept.aif");
        if (::link(QFile::encodeName(songAif).constData(), QFile::encodeName(kept).constData()) !=
            0) {
            qWarning("cannot make a hard link");
        }
        c.rows = {songWav, kept, other};
        c.refused = {songWav + inList + kept, kept + inList + kept};
    } else if (layout == QLatin1String("other symlink")) {
        const QString alias = b + QStringLiteral("/alias.aif");
        QFile::link(songAif, alias);
        c.rows = {songWav, alias, other};
        c.refused = {songWav + inList + alias, alias + inList + alias};
    } else if (layout == QLatin1String("same name")) {
        const QString second = makeWav(b, QStringLiteral("song.wav"), 0.3);
        c.folder = root;
        c.rows = {songWav, second, other};
        c.refused = {second +
                     QStringLiteral(": another file of this batch has the same result name: ") +
                     songWav};
        c.results = {{root + QStringLiteral("/song.aif"), songWav},
                     {root + QStringLiteral("/other.aif"), other}};
    } else if (layout == QLatin1String("other case")) {
        const QString second = makeWav(b, QStringLiteral("SONG.wav"), 0.3);
        c.folder = root;
        c.rows = {songWav, second, other};
        c.results = {{root + QStringLiteral("/song.aif"), songWav},
                     {root + QStringLiteral("/other.aif"), other}};
        if (ignoresCase) {
            c.refused = {second +
                         QStringLiteral(": another file of this batch has the same result name: ") +
                         songWav};
        } else {
            c.results.insert(root + QStringLiteral("/SONG.aif"), second);
        }
    } else if (layout == QLatin1String("sub-folders in other case")) {
        // "x/Album/song.wav" and "y/ALBUM/song.wav", each added with its own root.
        QDir(root).mkpath(QStringLiteral("x/Album"));
        QDir(root).mkpath(QStringLiteral("y/ALBUM"));
        QDir(root).mkpath(QStringLiteral("out"));
        const QString first =
            makeWav(root + QStringLiteral("/x/Album"), QStringLiteral("song.wav"));
        const QString second =
            makeWav(root + QStringLiteral("/y/ALBUM"), QStringLiteral("song.wav"), 0.3);
        c.folder = root + QStringLiteral("/out");
        c.keepSubFolders = true;
        c.rows = {first, second, other};
        c.roots = {root + QStringLiteral("/x"), root + QStringLiteral("/y"), QString()};
        c.results = {{root + QStringLiteral("/out/Album/song.aif"), first},
                     {root + QStringLiteral("/out/other.aif"), other}};
        if (ignoresCase) {
            c.refused = {second +
                         QStringLiteral(": another file of this batch has the same result name: ") +
                         first};
        } else {
            c.results.insert(root + QStringLiteral("/out/ALBUM/song.aif"), second);
        }
    } else if (layout == QLatin1String("other listed, other case")) {
        const QString upper = a + QStringLiteral("/SONG.aif");
        QFile::rename(songAif, upper);
        c.rows = {songWav, upper, other};
        c.refused = {songWav + inList + upper, upper + inList + upper};
        c.untouched = {upper};
    } else if (layout == QLatin1String("unlisted")) {
        ::chmod(QFile::encodeName(songAif).constData(), 0444);
        c.rows = {songWav, other};
        c.untouched.clear();
        c.results.insert(songAif, songWav);
    }
    return c;
}

}  // namespace

// No result lands on a file the user listed, however it is reached, or on another result of
// the same run; an existing file that is not listed is replaced as the user expects.
void ConversionCollisionsTest::collisions() {
    QFETCH(QString, layout);
    QFETCH(bool, ignoresCase);
    QTemporaryDir dir;
    std::optional<ExfatDisk> disk;
    if (ignoresCase) {
        disk.emplace(dir.filePath(QStringLiteral("disk")));
        if (!disk->mounted()) {
            QSKIP(
                "cannot mount an exFAT disk here (needs root, a loop device, exfat-fuse and "
                "exfatprogs); names that differ in case are not tried");
        }
    }
    const QString root = disk ? disk->path() : dir.path();
    const QString a = root + QStringLiteral("/a");
    QDir(root).mkpath(QStringLiteral("a"));
    QDir(root).mkpath(QStringLiteral("b"));
    QVERIFY(!makeWav(a, QStringLiteral("song.wav")).isEmpty());
    QVERIFY(
        sox({makeWav(root, QStringLiteral("earlier.wav"), 0.4), a + QStringLiteral("/song.aif")}));
    QVERIFY(!makeWav(a, QStringLiteral("other.wav")).isEmpty());
    const CollisionCase c = arrangeCollision(layout, root, ignoresCase);
    QMap<QString, QByteArray> before;
    for (const QString& path : c.untouched) {
        before[path] = fileHash(path);
    }

    FormFixture f;
    if (c.folder.isEmpty()) {
        chooseBeside(f.form());
    } else {
        chooseFolder(f.form(), c.folder);
    }
    for (int row = 0; row < c.rows.size(); ++row) {
        f->fileList().AppendFileRow(c.rows[row], c.roots.value(row));
    }
    ui(f).Check1->setChecked(c.keepSubFolders);
    QVERIFY(convert(f.form()));
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{c.refused.isEmpty() ? QStringLiteral("Done.")
                                             : notConverted(c.refused, c.rows.size())});
    for (const QString& path : c.untouched) {
        QCOMPARE(fileHash(path), before[path]);
    }
    for (auto it = c.results.cbegin(); it != c.results.cend(); ++it) {
        verifySameSound(it.key(), it.value());
    }
    QVERIFY(partFiles(a).isEmpty());
    QVERIFY(partFiles(root).isEmpty());
}

QTEST_MAIN(ConversionCollisionsTest)
#include "test_conversion_collisions.moc"
