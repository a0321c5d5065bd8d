// "Start Converting" through the window: real sox on real WAV files where the fault is real,
// stand-in converters for what sox cannot be made to do cheaply.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <optional>

#include "app/OutputDestination.h"
#include "app/TextProgressBar.h"
#include "common/FileList.h"
#include "common/MousePointer.h"
#include "conversion/ConversionRun.h"
#include "conversion/Converter.h"
#include "conversion/OutputPath.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "settings/Settings.h"
#include "support/FormFixture.h"
#include "support/ListMouse.h"
#include "support/SoundFiles.h"

using namespace SoundFiles;

namespace {

QStringList messageTexts(ScriptedDialogs& dialogs) {
    QStringList texts;
    for (const ScriptedDialogs::Box& box : dialogs.messages()) {
        texts << box.text;
    }
    return texts;
}

void chooseFolder(Form1& form, const QString& folder) {
    form.Option1->setChecked(true);
    form.Text1->setText(folder);
}

void chooseBeside(Form1& form) {
    form.Option2->setChecked(true);
}

void setParallel(int count) {
    Settings::write(QStringLiteral("Parallel Conversions"), QString::number(count));
}

void clickStart(Form1& form) {
    QTest::mouseClick(form.PushButton2, Qt::LeftButton);
}

// Clicks "Start Converting" and waits until the run's "Done." box has been closed.
bool convert(Form1& form) {
    clickStart(form);
    return QTest::qWaitFor([&] { return !form.conversionRun().IsConverting(); }, 120000);
}

QString aifOf(const QString& wav) {
    return FolderOfPath(wav) + StripExtension(FileNameOfPath(wav)) + QStringLiteral(".aif");
}

// The unfinished results ("*.part-*") in a folder.
QStringList partFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden);
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

QString notConverted(const QStringList& lines) {
    return QStringLiteral("Done.\r\n\r\n") +
           (lines.size() == 1 ? QStringLiteral("1 file was not converted:")
                              : QStringLiteral("%1 files were not converted:").arg(lines.size())) +
           QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
}

// A short AIFF made by the real sox, for stand-ins to hand over as their result.
QString makeAiff(const QString& folder, const QString& name) {
    const QString path = folder + QLatin1Char('/') + name;
    return sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), path,
                QStringLiteral("synth"), QStringLiteral("0.1"), QStringLiteral("sine"),
                QStringLiteral("440")})
               ? path
               : QString();
}

// The lists the "Done." box gives of the rows with unusual names, bad sources and good ones.
struct MixedRows {
    QStringList good;
    QString truncated;
    QString empty;
    QString text;
    QString deleted;
};

MixedRows makeMixedRows(const QString& folder) {
    MixedRows rows;
    for (const char* name : {"good first.wav", "quote\"d.wav", "new\nline.wav", "-leading dash.wav",
                             "-", "|echo piped.wav", "100% %s %n.wav", "good last.wav",
                             // Names that SoX would otherwise read as patterns matching their
                             // neighbours.
                             "take*.wav", "take1.wav", "q?.wav", "q1.wav", "mix{1,2}.wav",
                             "mix1.wav", "mix2.wav", "[ab].wav", "a.wav"}) {
        rows.good << makeWav(folder, QString::fromUtf8(name));
    }
    const QString full = makeWav(folder, QStringLiteral("full.wav"), 1.0);
    QFile in(full);
    in.open(QIODevice::ReadOnly);
    rows.truncated = writeFile(folder + QStringLiteral("/truncated.wav"), in.read(in.size() / 2));
    QFile::remove(full);
    rows.empty = writeFile(folder + QStringLiteral("/zero.wav"), QByteArray());
    rows.text = writeFile(folder + QStringLiteral("/text.wav"), "This is not a sound file.\n");
    rows.deleted = folder + QStringLiteral("/deleted.wav");
    return rows;
}

}  // namespace

class ConversionTest : public QObject {
    Q_OBJECT
private slots:
    void init() { ConversionRun::setPollInterval(100); }
    void outputPath_data();
    void outputPath();
    void formats_data();
    void formats();
    void mixedFormatsFourAtOnce();
    void refusals_data();
    void refusals();
    void besideOptionIgnoresTheFolderText();
    void neitherOptionConvertsNothingAndSaysSo();
    void badInputIsReportedAndTheRestConverts();
    void collisions_data();
    void collisions();
    void resultChecks_data();
    void resultChecks();
    void fullDisk();
    void converterFailures_data();
    void converterFailures();
    void sourceNoLongerAFile_data();
    void sourceNoLongerAFile();
    void theListAtStartIsConverted();
    void stopInTheMiddle_data();
    void stopInTheMiddle();
    void boxOpenDuringARun();
    void manyFailuresAreCounted();
    void unwritableOutputFolder();
    void closingDuringARunStopsTheConverters();
    void converterArguments_data();
    void converterArguments();
    void barShowsOncePerFrame();
};

void ConversionTest::outputPath_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("folderOption");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder") << "/a/song.wav" << true << "/out"
                            << "/out/song.aif";
    QTest::newRow("folder with trailing /") << "/a/song.wav" << true << "/out/"
                                            << "/out/song.aif";
    QTest::newRow("folder is the root") << "/a/song.wav" << true << "/"
                                        << "/song.aif";
    QTest::newRow("leading run of separators") << "/a/song.wav" << true << "//srv/share"
                                               << "/srv/share/song.aif";
    QTest::newRow("beside") << "/a/song.wav" << false << "ignored"
                            << "/a/song.aif";
    QTest::newRow("several dots") << "/a/b.c.wav" << false << ""
                                  << "/a/b.c.aif";
    QTest::newRow("no dot") << "/a/noext" << false << ""
                            << "/a/noext.aif";
    QTest::newRow("leading dot") << "/a/.wav" << false << ""
                                 << "/a/.wav.aif";
    QTest::newRow("trailing dot") << "/a/a." << false << ""
                                  << "/a/a.aif";
    QTest::newRow("dot in a folder name") << "/a.b/song" << false << ""
                                          << "/a.b/song.aif";
}

void ConversionTest::outputPath() {
    QFETCH(QString, source);
    QFETCH(bool, folderOption);
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(CollapseDoubleBackslashes(
                 OutputPathFor(source, OutputChoice{folderOption, !folderOption, folder})),
             expected);
}

namespace {

// Sample formats of the sources: sox's arguments, and the WAV format tag they give.
struct SampleFormat {
    const char* name;
    QStringList arguments;
    int formatTag;  // 1 plain PCM, 3 float, 0xFFFE extensible
};

QList<SampleFormat> sampleFormats() {
    const auto format = [](const char* name, const char* rate, const char* channels,
                           const char* bits, const char* encoding, int tag) {
        return SampleFormat{name, {"-r", rate, "-c", channels, "-b", bits, "-e", encoding}, tag};
    };
    return {
        format("8-bit mono 8 kHz", "8000", "1", "8", "unsigned-integer", 1),
        format("16-bit stereo 44.1 kHz", "44100", "2", "16", "signed-integer", 1),
        format("16-bit mono 11.025 kHz", "11025", "1", "16", "signed-integer", 1),
        format("24-bit stereo 48 kHz (extensible)", "48000", "2", "24", "signed-integer", 0xFFFE),
        format("32-bit float stereo 22.05 kHz", "22050", "2", "32", "floating-point", 3),
        format("16-bit 6 channels 48 kHz (extensible)", "48000", "6", "16", "signed-integer",
               0xFFFE),
        format("32-bit integer stereo 96 kHz (extensible)", "96000", "2", "32", "signed-integer",
               0xFFFE),
        format("24-bit mono 96 kHz (extensible)", "96000", "1", "24", "signed-integer", 0xFFFE)};
}

QString makeSource(const QString& path, const QStringList& format) {
    return sox(QStringList{QStringLiteral("-n")} + format +
               QStringList{path, QStringLiteral("synth"), QStringLiteral("0.37"),
                           QStringLiteral("whitenoise"), QStringLiteral("vol"),
                           QStringLiteral("0.9")})
               ? path
               : QString();
}

// The AIFF has the source's rate, channels and sample frames, and the same samples.
void verifySameSound(const QString& aif, const QString& source) {
    QVERIFY2(IsExistingFile(aif), qPrintable(aif));
    QCOMPARE(output({QStringLiteral("soxi"), QStringLiteral("-t"), aif}).trimmed(), "aiff");
    for (const char* flag : {"-r", "-c", "-s"}) {
        QCOMPARE(soxi(QLatin1String(flag), aif), soxi(QLatin1String(flag), source));
    }
    QVERIFY(soxi(QStringLiteral("-s"), aif) > 0);
    QCOMPARE(samples(aif), samples(source));
}

}  // namespace

void ConversionTest::formats_data() {
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<int>("formatTag");
    for (const SampleFormat& format : sampleFormats()) {
        QTest::newRow(format.name) << format.arguments << format.formatTag;
    }
}

void ConversionTest::formats() {
    QFETCH(QStringList, format);
    QFETCH(int, formatTag);
    QTemporaryDir dir;
    const QString source = makeSource(dir.filePath(QStringLiteral("source.wav")), format);
    QVERIFY(!source.isEmpty());
    QFile wav(source);
    QVERIFY(wav.open(QIODevice::ReadOnly));
    const QByteArray header = wav.read(22);
    QCOMPARE(static_cast<unsigned char>(header[20]) | static_cast<unsigned char>(header[21]) << 8,
             formatTag);
    wav.close();
    const QByteArray before = fileHash(source);

    FormFixture f;
    chooseBeside(f.form());
    f->fileList().AppendFileRow(source);
    QVERIFY(convert(f.form()));
    QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});
    verifySameSound(dir.filePath(QStringLiteral("source.aif")), source);
    QCOMPARE(fileHash(source), before);
}

// Every format of the table in one batch, four converters at once: each result is sample-exact.
void ConversionTest::mixedFormatsFourAtOnce() {
    QTemporaryDir dir;
    FormFixture f;
    setParallel(4);
    QStringList sources;
    for (const SampleFormat& format : sampleFormats()) {
        sources << makeSource(dir.filePath(QString::fromUtf8(format.name) + QStringLiteral(".wav")),
                              format.arguments);
        QVERIFY(!sources.last().isEmpty());
        f->fileList().AppendFileRow(sources.last());
    }
    chooseFolder(f.form(), dir.path());
    QVERIFY(convert(f.form()));
    QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});
    for (const QString& source : sources) {
        verifySameSound(aifOf(source), source);
    }
    QVERIFY(partFiles(dir.path()).isEmpty());
}

void ConversionTest::refusals_data() {
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QString>("folder");  // "" : beside the source
    QTest::addColumn<bool>("withoutSox");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << false << "" << false << "No files added.";
    QTest::newRow("missing folder") << true << "/nonexistent/out" << false
                                    << "Folder does not exist. Please select another folder.";
    QTest::newRow("folder is a file") << true << "/etc/hostname" << false
                                      << "Folder does not exist. Please select another folder.";
    QTest::newRow("empty folder text")
        << true << "-" << false << "Folder does not exist. Please select another folder.";
    QTest::newRow("no sox on PATH") << true << "" << true << Converter::missingMessage();
}

// A refusal shows its box and changes nothing: no output, pointer, bar, caption and run state
// as they were.
void ConversionTest::refusals() {
    QFETCH(bool, withRow);
    QFETCH(QString, folder);
    QFETCH(bool, withoutSox);
    QFETCH(QString, message);
    QTemporaryDir dir;
    FormFixture f;
    if (withRow) {
        f->fileList().AppendFileRow(makeWav(dir.path(), QStringLiteral("a.wav")));
    }
    if (folder.isEmpty()) {
        chooseBeside(f.form());
    } else {
        chooseFolder(f.form(), folder == QLatin1String("-") ? QString() : folder);
    }
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir emptyBin;
    if (withoutSox) {
        qputenv("PATH", emptyBin.path().toLocal8Bit());
    }
    clickStart(f.form());
    qputenv("PATH", path);

    QCOMPARE(messageTexts(f.dialogs()), QStringList{message});
    QVERIFY(!f->conversionRun().IsConverting());
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    QCOMPARE(f->ProgressBar1->value(), 0);
    QCOMPARE(f->ProgressBar1->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(f->PushButton2->text(), QStringLiteral("&Start Converting"));
    QVERIFY(!PathExists(dir.filePath(QStringLiteral("a.aif"))));
    if (withoutSox) {
        QVERIFY(message.contains(QStringLiteral("\"sox\"")));
        QVERIFY(message.contains(QStringLiteral("apt install sox")));
        // Once sox is back, the same click converts.
        f.dialogs().clear();
        QVERIFY(convert(f.form()));
        QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});
        QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("a.aif"))));
    }
}

void ConversionTest::besideOptionIgnoresTheFolderText() {
    QTemporaryDir dir;
    FormFixture f;
    f->fileList().AppendFileRow(makeWav(dir.path(), QStringLiteral("a.wav")));
    f->Text1->setText(QStringLiteral("/nonexistent"));
    chooseBeside(f.form());
    QVERIFY(convert(f.form()));
    QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("a.aif"))));
}

// The settings can leave both options cleared; with an existing folder text the run is
// accepted, and each row is reported instead of going anywhere.
void ConversionTest::neitherOptionConvertsNothingAndSaysSo() {
    QTemporaryDir dir;
    FormFixture f;
    const QString a = makeWav(dir.path(), QStringLiteral("a.wav"));
    f->fileList().AppendFileRow(a);
    f->Text1->setText(dir.path());
    OutputDestination::setOptionSelected(f->Option1, false);
    OutputDestination::setOptionSelected(f->Option2, false);
    QVERIFY(convert(f.form()));
    QCOMPARE(
        messageTexts(f.dialogs()),
        QStringList{notConverted({a + QStringLiteral(": no place for the results is chosen")})});
    QVERIFY(!PathExists(dir.filePath(QStringLiteral("a.aif"))));
}

// Every bad row is listed with sox's own complaint (without sox's path in front) or ours; every
// other row converts, whatever its name; no source is changed or removed.
void ConversionTest::badInputIsReportedAndTheRestConverts() {
    QTemporaryDir dir;
    const MixedRows rows = makeMixedRows(dir.path());
    QMap<QString, QByteArray> before;
    for (const QString& path : rows.good + QStringList{rows.truncated, rows.empty, rows.text}) {
        before[path] = fileHash(path);
    }
    FormFixture f;
    chooseBeside(f.form());
    QStringList listed = {rows.good[0], rows.truncated, rows.good[1], rows.empty,
                          rows.good[2], rows.text,      rows.good[3], rows.deleted};
    listed += rows.good.mid(4);
    for (const QString& row : listed) {
        f->fileList().AppendFileRow(row);
    }
    QVERIFY(convert(f.form()));

    const QStringList boxes = messageTexts(f.dialogs());
    QCOMPARE(boxes.size(), 1);
    const QString cannotOpen = QStringLiteral("FAIL formats: can't open input file `%1': ");
    QCOMPARE(boxes.first(),
             notConverted({rows.empty + QStringLiteral(": ") + cannotOpen.arg(rows.empty) +
                               QStringLiteral("WAVE: RIFF header not found"),
                           rows.text + QStringLiteral(": ") + cannotOpen.arg(rows.text) +
                               QStringLiteral("WAVE: RIFF header not found"),
                           rows.deleted + QStringLiteral(": no longer a readable file")}) +
                 QStringLiteral("\r\n\r\n1 file was converted with a warning:\r\n") +
                 rows.truncated + QStringLiteral(": WARN wav: Premature EOF on .wav input file"));
    for (const QString& path : rows.good) {
        verifySameSound(aifOf(path), path);
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QCOMPARE(fileHash(it.key()), it.value());
    }
    QVERIFY(!PathExists(aifOf(rows.deleted)));
    QVERIFY(partFiles(dir.path()).isEmpty());
}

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

void ConversionTest::collisions_data() {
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
}

namespace {

// One layout of the collision table: what is listed, where results go, and what must come of
// it. Every layout has a/song.wav, a/song.aif (an earlier result) and a/other.wav.
struct CollisionCase {
    QStringList rows;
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
    CollisionCase c{{}, {}, {}, {songAif}, {{aifOf(other), other}}};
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
        LinkFile(songAif, kept);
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
void ConversionTest::collisions() {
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
    for (const QString& row : c.rows) {
        f->fileList().AppendFileRow(row);
    }
    QVERIFY(convert(f.form()));
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{c.refused.isEmpty() ? QStringLiteral("Done.") : notConverted(c.refused)});
    for (const QString& path : c.untouched) {
        QCOMPARE(fileHash(path), before[path]);
    }
    for (auto it = c.results.cbegin(); it != c.results.cend(); ++it) {
        verifySameSound(it.key(), it.value());
    }
    QVERIFY(partFiles(a).isEmpty());
    QVERIFY(partFiles(root).isEmpty());
    // A replaced result's data goes in the background, under a hidden name that goes too.
    QTRY_VERIFY(
        QDir(a).entryList({QStringLiteral(".*.old-*")}, QDir::Files | QDir::Hidden).isEmpty());
}

void ConversionTest::resultChecks_data() {
    QTest::addColumn<QByteArray>("script");  // %1: a whole AIFF to start from
    QTest::addColumn<QString>("reason");
    const QByteArray copy = "cp '%1' \"$3\"\n";
    QTest::newRow("FAIL said, exit 0")
        << copy +
               "echo \"$0 FAIL sox: \\`$3' error writing output file: No space left on "
               "device\" >&2\nexit 0\n"
        << "FAIL sox: `%2' error writing output file: No space left on device";
    QTest::newRow("over 4 GB, the header says less")
        << copy + "truncate -s 4400000000 \"$3\"\n"
        << "the result is larger than an AIFF file can describe (4 GB)";
    QTest::newRow("cut short") << copy + "truncate -s 300 \"$3\"\n"
                               << "the result is not a whole AIFF file";
    QTest::newRow("frames announced but missing")
        << copy +
               "at=$(grep -boa COMM \"$3\" | head -n 1 | cut -d: -f1)\n"
               "printf '\\177\\377' | dd of=\"$3\" bs=1 seek=$((at + 10)) conv=notrunc "
               "2>/dev/null\n"
        << "the result is not a whole AIFF file";
    QTest::newRow("not an AIFF") << QByteArray("echo 'RIFF, not FORM' > \"$3\"\n")
                                 << "the result is not an AIFF file";
    QTest::newRow("nothing written")
        << QByteArray("exit 0\n") << "the converter made no output file";
}

// A result counts as converted only when it is a whole AIFF and the converter said no FAIL,
// whatever its exit code. Otherwise the file is listed, its unfinished result is removed, and
// an earlier result of that name stays as it was.
void ConversionTest::resultChecks() {
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString whole = makeAiff(dir.path(), QStringLiteral("whole.aif"));
    const QString source = makeWav(dir.path(), QStringLiteral("x.wav"));
    const QString earlier = writeFile(dir.filePath(QStringLiteral("x.aif")), "an earlier result");
    StandInConverter converter("#!/bin/sh\n" + script.replace("%1", QFile::encodeName(whole)));
    FormFixture f;
    chooseBeside(f.form());
    f->fileList().AppendFileRow(source);
    QVERIFY(convert(f.form()));
    const QString box = messageTexts(f.dialogs()).value(0);
    const QString prefix = notConverted({source + QStringLiteral(": ")});
    QVERIFY2(box.startsWith(prefix), qPrintable(box));
    QString said = box.mid(prefix.size());
    if (reason.contains(QLatin1String("%2"))) {
        // The converter named its temporary result: hidden, unique, in the result's folder.
        const QRegularExpression named(QStringLiteral("`(.*)'"));
        const QString temporary = named.match(said).captured(1);
        QVERIFY2(QRegularExpression(QStringLiteral("^%1/\\.x\\.part-[A-Za-z0-9]{6}\\.aif$")
                                        .arg(QRegularExpression::escape(dir.path())))
                     .match(temporary)
                     .hasMatch(),
                 qPrintable(temporary));
        reason = reason.arg(temporary);
    }
    QCOMPARE(said, reason);
    QFile kept(earlier);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an earlier result"));
    QVERIFY(partFiles(dir.path()).isEmpty());
    QCOMPARE(f.dialogs().messages().first().icon, MsgIcon::Warning);
}

// Real sox on a disk that fills up: it says FAIL and exits 0. The file is listed, and neither a
// cut-short result nor an empty one stays behind.
void ConversionTest::fullDisk() {
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small"));
    QDir().mkpath(small);
    if (::mount("tonvale-test", QFile::encodeName(small).constData(), "tmpfs", 0, "size=1m") != 0) {
        QSKIP("cannot mount a small tmpfs here (needs root); the full-disk case is not tried");
    }
    const QString big = dir.filePath(QStringLiteral("big.wav"));  // 1.7 MB
    QVERIFY(
        sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
             QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"),
             big, QStringLiteral("synth"), QStringLiteral("10"), QStringLiteral("pinknoise")}));
    const QString next = makeWav(dir.path(), QStringLiteral("next.wav"), 0.1);
    FormFixture f;
    setParallel(1);
    chooseFolder(f.form(), small);
    f->fileList().AppendFileRow(big);
    f->fileList().AppendFileRow(next);
    const bool ended = convert(f.form());
    const QStringList left = QDir(small).entryList(QDir::Files | QDir::Hidden);
    ::umount2(QFile::encodeName(small).constData(), MNT_DETACH);
    QVERIFY(ended);
    const QString box = messageTexts(f.dialogs()).value(0);
    QVERIFY2(box.startsWith(notConverted({big + QStringLiteral(": FAIL")})), qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("No space left on device")), qPrintable(box));
    QVERIFY(!box.contains(Converter::Find()));
    // The small file fits once the big one's unfinished result is gone.
    QCOMPARE(left, QStringList{QStringLiteral("next.aif")});
}

void ConversionTest::converterFailures_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("childSignalIgnored");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cannot start") << QByteArray("#!/nonexistent/interpreter\n") << false
                                  << "the converter could not be started (No such file or "
                                     "directory)";
    QTest::newRow("fails without a word")
        << QByteArray("#!/bin/sh\nexit 3\n") << false << "the converter ended with code 3";
    QTest::newRow("fails with a word")
        << QByteArray("#!/bin/sh\necho \"$0 FAIL formats: broken\" >&2\nexit 2\n") << false
        << "FAIL formats: broken";
    QTest::newRow("killed") << QByteArray("#!/bin/sh\nkill -KILL $$\n") << false
                            << "the converter ended with code 137";
    // The system reaps the converter itself: that it failed cannot be seen, nor that it did
    // not, so even a whole result does not count.
    QTest::newRow("status lost, SIGCHLD ignored")
        << QByteArray("#!/bin/sh\ncp \"$(dirname \"$0\")/whole.aif\" \"$3\"\nexit 1\n") << true
        << "the converter's result could not be read";
}

// A converter that fails in each way the run can see: every row is reported, no source is
// touched, and the run still ends with its "Done." box.
void ConversionTest::converterFailures() {
    QFETCH(QByteArray, script);
    QFETCH(bool, childSignalIgnored);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString a = makeWav(dir.path(), QStringLiteral("a.wav"));
    const QString b = makeWav(dir.path(), QStringLiteral("b.wav"));
    const QByteArray before = fileHash(a);
    StandInConverter converter(script);
    QVERIFY(!makeAiff(converter.folder(), QStringLiteral("whole.aif")).isEmpty());
    FormFixture f;
    chooseBeside(f.form());
    f->fileList().AppendFileRow(a);
    f->fileList().AppendFileRow(b);
    if (childSignalIgnored) {
        std::signal(SIGCHLD, SIG_IGN);
    }
    const bool ended = convert(f.form());
    std::signal(SIGCHLD, SIG_DFL);
    QVERIFY(ended);
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{notConverted(
                 {a + QStringLiteral(": ") + reason, b + QStringLiteral(": ") + reason})});
    QCOMPARE(f.dialogs().messages().first().icon, MsgIcon::Warning);
    QCOMPARE(fileHash(a), before);
    QVERIFY(!PathExists(aifOf(a)));
    QVERIFY(partFiles(dir.path()).isEmpty());
    QTRY_COMPARE(f->ProgressBar1->text(), QStringLiteral("Progress Bar"));
}

void ConversionTest::sourceNoLongerAFile_data() {
    QTest::addColumn<QString>("becomes");
    QTest::newRow("a named pipe") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("nothing") << "removed";
}

// A listed file that is no longer a regular file when its turn comes is listed and never handed
// to the converter, so a pipe cannot keep the run waiting for ever.
void ConversionTest::sourceNoLongerAFile() {
    QFETCH(QString, becomes);
    QTemporaryDir dir;
    const QString changed = makeWav(dir.path(), QStringLiteral("changed.wav"));
    const QString after = makeWav(dir.path(), QStringLiteral("after.wav"));
    QVERIFY(QFile::remove(changed));
    const QByteArray native = QFile::encodeName(changed);
    if (becomes == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(native.constData(), 0600) == 0);
    } else if (becomes == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(changed));
    }
    FormFixture f;
    chooseBeside(f.form());
    f->fileList().AppendFileRow(changed);
    f->fileList().AppendFileRow(after);
    QVERIFY(convert(f.form()));
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{notConverted({changed + QStringLiteral(": no longer a readable file")})});
    verifySameSound(aifOf(after), after);
    QVERIFY(!PathExists(aifOf(changed)));
}

namespace {

// A stand-in that logs each source's name, then waits for the gate file before it hands over
// a whole result.
QByteArray gatedConverter(const QString& log, const QString& gate, const QString& whole) {
    return QStringLiteral(
               "#!/bin/sh\n"
               "basename \"$2\" >> '%1'\n"
               "while [ ! -e '%2' ]; do sleep 0.01; done\n"
               "cp '%3' \"$3\"\n")
        .arg(log, gate, whole)
        .toUtf8();
}

QStringList logLines(const QString& log) {
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// The run converts exactly the rows the list held at the start, each once and in that order,
// whatever the user does to the list meanwhile; and the window stays busy for list edits until
// the run ends, even when a folder walk ends during it.
void ConversionTest::theListAtStartIsConverted() {
    QTemporaryDir dir;
    const QString whole = makeAiff(dir.path(), QStringLiteral("whole.aif"));
    const QString log = dir.filePath(QStringLiteral("log"));
    const QString gate = dir.filePath(QStringLiteral("gate"));
    QDir(dir.path()).mkpath(QStringLiteral("walked"));
    const QString walked = makeWav(dir.filePath(QStringLiteral("walked")), QStringLiteral("w.wav"));
    const QString added = makeWav(dir.path(), QStringLiteral("added.wav"));
    QStringList rows;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
        rows << makeWav(dir.path(), QLatin1String(name));
    }
    StandInConverter converter(gatedConverter(log, gate, whole));
    FormFixture f;
    setParallel(1);
    chooseBeside(f.form());
    ListMouse::fill(f.form(), rows);
    clickStart(f.form());
    QTRY_COMPARE(logLines(log), QStringList{"a.wav"});

    // Row 1 dragged to the bottom.
    ListMouse::click(f.form(), 1);
    ListMouse::press(f.form(), 1);
    for (int row = 2; row <= 4; ++row) {
        ListMouse::moveHeld(f.form(), row);
    }
    ListMouse::release(f.form(), 4);
    QCOMPARE(ListMouse::rows(f.form()), (QStringList{rows[1], rows[2], rows[3], rows[0]}));
    // A file added by the dialog, and a folder walked, while the run goes on.
    f.dialogs().fileAnswers.enqueue({added});
    QTest::mouseClick(f->PushButton1, Qt::LeftButton);
    f.dialogs().inputAnswers.enqueue(QStringLiteral("wav"));
    f.dialogs().folderAnswers.enqueue(dir.filePath(QStringLiteral("walked")));
    QTest::mouseClick(f->PushButton3, Qt::LeftButton);
    QCOMPARE(f->fileList().rowCount(), 6);
    // The walk has ended; the run has not, and the list still refuses to lose rows.
    QVERIFY(f->isBusy());
    QCOMPARE(f->mousePointer(), MousePointer::kHourglass);
    ListMouse::click(f.form(), 2);
    QTest::keyClick(f->ListView1, Qt::Key_Delete);
    QTest::mouseClick(f->PushButton4, Qt::LeftButton);
    QCOMPARE(f->fileList().rowCount(), 6);

    QFile(gate).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 30000);
    QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});
    QCOMPARE(logLines(log), (QStringList{"a.wav", "b.wav", "c.wav", "d.wav"}));
    QVERIFY(!PathExists(aifOf(added)));
    QVERIFY(!PathExists(aifOf(walked)));
    QVERIFY(!f->isBusy());
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
}

void ConversionTest::stopInTheMiddle_data() {
    QTest::addColumn<QString>("onTerm");
    QTest::newRow("converters that end when asked") << QString();
    QTest::newRow("converters that must be killed") << QStringLiteral("trap '' TERM");
    // As sox does: asked to end, it closes a short but well-formed result and exits 0.
    QTest::newRow("converters that end short and say nothing")
        << QStringLiteral("trap endShort TERM");
}

// "Stop Converting" starts no further file, ends the running converters, removes their
// unfinished results and says how many files were converted; the caption comes back.
void ConversionTest::stopInTheMiddle() {
    QFETCH(QString, onTerm);
    QTemporaryDir dir;
    const QString whole = makeAiff(dir.path(), QStringLiteral("whole.aif"));
    const QString pids = dir.filePath(QStringLiteral("pids"));
    StandInConverter converter(QStringLiteral("#!/bin/sh\n"
                                              "echo $$ >> '%1'\n"
                                              "case $(basename \"$2\") in\n"
                                              "  quick*) cp '%2' \"$3\"; exit 0;;\n"
                                              "esac\n"
                                              "echo partial > \"$3\"\n"
                                              "out=\"$3\"\n"
                                              "endShort() { cp '%2' \"$out\"; exit 0; }\n"
                                              "%3\n"
                                              "while :; do sleep 0.05; done\n")
                                   .arg(pids, whole, onTerm)
                                   .toUtf8());
    FormFixture f;
    setParallel(2);
    chooseBeside(f.form());
    QStringList rows;
    for (const char* name : {"quick1.wav", "quick2.wav", "slow3.wav", "slow4.wav", "slow5.wav"}) {
        rows << makeWav(dir.path(), QLatin1String(name));
        f->fileList().AppendFileRow(rows.last());
    }
    clickStart(f.form());
    QCOMPARE(f->PushButton2->text(), QStringLiteral("&Stop Converting"));
    QTRY_VERIFY_WITH_TIMEOUT(logLines(pids).size() == 4 && partFiles(dir.path()).size() == 2,
                             20000);
    QVERIFY(IsExistingFile(aifOf(rows[0])) && IsExistingFile(aifOf(rows[1])));

    // The Stop may come sooner after the start than a double-click's second click would.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int doubleClick = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(0);
    QTest::mouseClick(f->PushButton2, Qt::LeftButton);
    hints->setMouseDoubleClickInterval(doubleClick);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 20000);
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{QStringLiteral("Done.\r\n\r\nStopped: 2 of 5 files converted.")});
    QCOMPARE(logLines(pids).size(), 4);  // slow5 never started
    for (const QString& pid : logLines(pids)) {
        QVERIFY2(::kill(pid.toInt(), 0) != 0, qPrintable(pid));
    }
    QVERIFY(partFiles(dir.path()).isEmpty());
    for (const QString& row : rows.mid(2)) {
        QVERIFY(!PathExists(aifOf(row)));
    }
    QCOMPARE(f->PushButton2->text(), QStringLiteral("&Start Converting"));
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    QTRY_COMPARE(f->ProgressBar1->text(), QStringLiteral("Progress Bar"));
}

// A dialog opened during a run does not hold it up: every file converts while it is open, and
// the "Done." box comes once it has closed.
void ConversionTest::boxOpenDuringARun() {
    QTemporaryDir dir;
    const QString whole = makeAiff(dir.path(), QStringLiteral("whole.aif"));
    StandInConverter converter(
        QStringLiteral("#!/bin/sh\nsleep 0.2\ncp '%1' \"$3\"\n").arg(whole).toUtf8());
    FormFixture f;
    setParallel(1);
    chooseBeside(f.form());
    QStringList rows;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
        rows << makeWav(dir.path(), QLatin1String(name));
        f->fileList().AppendFileRow(rows.last());
    }
    bool allConvertedBehindTheBox = false;
    bool doneWhileOpen = true;
    f.dialogs().whileShown = [&](const ScriptedDialogs::Box& box) {
        if (box.kind != ScriptedDialogs::Kind::OpenFiles) {
            return;
        }
        allConvertedBehindTheBox = QTest::qWaitFor(
            [&] {
                return std::all_of(rows.cbegin(), rows.cend(),
                                   [](const QString& row) { return IsExistingFile(aifOf(row)); });
            },
            20000);
        QTest::qWait(50);
        doneWhileOpen = !f.dialogs().messages().isEmpty();
    };
    clickStart(f.form());
    QTest::mouseClick(f->PushButton1, Qt::LeftButton);
    QVERIFY(allConvertedBehindTheBox);
    QVERIFY(!doneWhileOpen);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 20000);
    QCOMPARE(f.dialogs().boxes.size(), 2);
    QCOMPARE(f.dialogs().boxes.last().text, QStringLiteral("Done."));
}

void ConversionTest::manyFailuresAreCounted() {
    QTemporaryDir dir;
    FormFixture f;
    chooseBeside(f.form());
    for (int i = 1; i <= 23; ++i) {
        f->fileList().AppendFileRow(dir.filePath(QStringLiteral("missing%1.wav").arg(i)));
    }
    QVERIFY(convert(f.form()));
    const QString report = messageTexts(f.dialogs()).value(0);
    QVERIFY(report.startsWith(QStringLiteral("Done.\r\n\r\n23 files were not converted:")));
    QVERIFY(report.contains(QStringLiteral("missing20.wav: no longer a readable file")));
    QVERIFY(!report.contains(QStringLiteral("missing21.wav")));
    QVERIFY(report.endsWith(QStringLiteral("\r\nand 3 more")));
}

namespace {

// The conversion helper program (a window of its own) with these arguments; its standard
// output, or a failure of the test.
QString runHelper(const QStringList& arguments, const QString& configFolder,
                  const QString& asUser = QString()) {
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    environment.insert(QStringLiteral("HOME"), configFolder);
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    helper.setProcessEnvironment(environment);
    if (asUser.isEmpty()) {
        helper.start(QStringLiteral(TONVALE_CONVERSION_HELPER), arguments);
    } else {
        QString group;
        runShell(QStringLiteral("id -g ") + asUser, &group);
        helper.start(QStringLiteral("setpriv"),
                     QStringList{QStringLiteral("--reuid=") + asUser,
                                 QStringLiteral("--regid=") + group.trimmed(),
                                 QStringLiteral("--init-groups"),
                                 QStringLiteral(TONVALE_CONVERSION_HELPER)} +
                         arguments);
    }
    if (!helper.waitForFinished(60000) || helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() != 0) {
        qWarning() << "helper failed:" << helper.readAllStandardError();
        return QStringLiteral("(helper failed)");
    }
    return QString::fromLocal8Bit(helper.readAllStandardOutput());
}

}  // namespace

// Run as an unprivileged user (root writes anywhere): the row whose folder cannot be written
// is reported, the other converts.
void ConversionTest::unwritableOutputFolder() {
    const QString user = unprivilegedUser();
    if (user.isEmpty()) {
        QSKIP("no unprivileged account");
    }
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    for (const char* folder : {"open", "locked", "config"}) {
        QDir(dir.path()).mkpath(QLatin1String(folder));
    }
    const QString open = makeWav(dir.filePath(QStringLiteral("open")), QStringLiteral("a.wav"));
    const QString locked = makeWav(dir.filePath(QStringLiteral("locked")), QStringLiteral("b.wav"));
    for (const char* writable : {"open", "config"}) {
        QVERIFY(::chmod(QFile::encodeName(dir.filePath(QLatin1String(writable))).constData(),
                        0777) == 0);
    }
    for (const QString& wav : {open, locked}) {
        QVERIFY(::chmod(QFile::encodeName(wav).constData(), 0644) == 0);
    }
    const QByteArray lockedBefore = fileHash(locked);

    const QString boxes =
        runHelper({QStringLiteral("run"), QStringLiteral("2"), QString(), locked, open},
                  dir.filePath(QStringLiteral("config")), user);
    QCOMPARE(boxes, notConverted({locked + QStringLiteral(": the result could not be written in ") +
                                  dir.filePath(QStringLiteral("locked/")) +
                                  QStringLiteral(": Permission denied")})
                            .replace(QLatin1Char('\n'), QLatin1String("\\n")) +
                        QLatin1Char('\n'));
    verifySameSound(aifOf(open), open);
    QVERIFY(!PathExists(aifOf(locked)));
    QCOMPARE(fileHash(locked), lockedBefore);
}

// The program ends at once when its window closes in the middle of a run, but first it ends
// the converters it started and removes their unfinished results: no half-written file and no
// converter is left behind.
void ConversionTest::closingDuringARunStopsTheConverters() {
    QTemporaryDir dir;
    const QString pids = dir.filePath(QStringLiteral("pids"));
    StandInConverter converter(QStringLiteral("#!/bin/sh\n"
                                              "echo $$ >> '%1'\n"
                                              "echo partial > \"$3\"\n"
                                              "while :; do sleep 0.05; done\n")
                                   .arg(pids)
                                   .toUtf8());
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    const QString a = makeWav(dir.path(), QStringLiteral("a.wav"));
    const QString b = makeWav(dir.path(), QStringLiteral("b.wav"));
    // Ended by the close: the run never got to its "Done." box.
    QCOMPARE(runHelper({QStringLiteral("close-during-run"), QStringLiteral("2"), QString(), a, b},
                       dir.filePath(QStringLiteral("config"))),
             QStringLiteral("closing\n"));
    QVERIFY(!logLines(pids).isEmpty());
    for (const QString& pid : logLines(pids)) {
        QVERIFY2(::kill(pid.toInt(), 0) != 0, qPrintable(pid));
    }
    QVERIFY(partFiles(dir.path()).isEmpty());
    QVERIFY(!PathExists(aifOf(a)));
    QVERIFY(!PathExists(aifOf(b)));
}

void ConversionTest::converterArguments_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("argument");
    QTest::newRow("absolute") << "/a/-x.wav"
                              << "/a/-x.wav";
    QTest::newRow("relative with a dash") << "-x.wav"
                                          << "./-x.wav";
    QTest::newRow("a dash alone") << "-"
                                  << "./-";
    QTest::newRow("a pipe") << "|cmd"
                            << "./|cmd";
    QTest::newRow("an address") << "http://example.com/a.wav"
                                << "./http://example.com/a.wav";
}

void ConversionTest::converterArguments() {
    QFETCH(QString, path);
    QFETCH(QString, argument);
    QCOMPARE(Converter::Argument(path), argument);
}

// However many files start between two frames, the bar is painted and announced once, with
// the last value and text.
void ConversionTest::barShowsOncePerFrame() {
    FormFixture f;
    TextProgressBar& bar = *f->ProgressBar1;
    int valueChanges = 0;
    connect(&bar, &QProgressBar::valueChanged, &bar, [&] { ++valueChanges; });
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } paints;
    QTest::qWait(50);
    bar.installEventFilter(&paints);
    ProgressDisplay& display = bar;
    for (int i = 1; i <= 100; ++i) {
        display.setProgressValue(i);
        display.setProgressText(QStringLiteral("Processing: %1.wav").arg(i));
    }
    QCOMPARE(bar.value(), 0);
    QTRY_COMPARE(bar.value(), 100);
    QCOMPARE(bar.text(), QStringLiteral("Processing: 100.wav"));
    QTest::qWait(50);
    QCOMPARE(valueChanges, 1);
    QCOMPARE(paints.count, 1);
}

QTEST_MAIN(ConversionTest)
#include "test_conversion.moc"
