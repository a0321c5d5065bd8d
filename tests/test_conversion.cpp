#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/OutputDestination.h"
#include "app/TextProgressBar.h"
#include "common/FileList.h"
#include "common/MousePointer.h"
#include "conversion/Converter.h"
#include "conversion/OutputPath.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "support/FormFixture.h"

namespace {

// Runs a program directly and returns its standard output.
QByteArray output(const QStringList& command, int* exitCode = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(command.first(), command.mid(1));
    process.waitForFinished(-1);
    if (exitCode) {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return process.readAllStandardOutput();
}

bool sox(const QStringList& arguments) {
    int code = -1;
    output(QStringList{QStringLiteral("sox")} + arguments, &code);
    return code == 0;
}

long long soxi(const QString& flag, const QString& path) {
    return output({QStringLiteral("soxi"), flag, path}).trimmed().toLongLong();
}

// The samples as 32-bit integers, whatever the file's own format.
QByteArray samples(const QString& path) {
    return QCryptographicHash::hash(
        output({QStringLiteral("sox"), path, QStringLiteral("-t"), QStringLiteral("raw"),
                QStringLiteral("-e"), QStringLiteral("signed"), QStringLiteral("-b"),
                QStringLiteral("32"), QStringLiteral("-")}),
        QCryptographicHash::Sha256);
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A short stereo WAV made by sox, under any name (made under a plain one, then renamed).
QString makeWav(const QString& folder, const QString& name, double seconds = 0.2) {
    const QString plain = folder + QStringLiteral("/plain-making.wav");
    if (!sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
              QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"),
              plain, QStringLiteral("synth"), QString::number(seconds),
              QStringLiteral("whitenoise")})) {
        return {};
    }
    const QString path = folder + QLatin1Char('/') + name;
    QFile::rename(plain, path);
    return path;
}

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

void start(Form1& form) {
    QTest::mouseClick(form.PushButton2, Qt::LeftButton);
}

}  // namespace

class ConversionTest : public QObject {
    Q_OBJECT
private slots:
    void outputPath_data();
    void outputPath();
    void formats_data();
    void formats();
    void progressPerFile_data();
    void progressPerFile();
    void outputChoiceIsReadForEachFile();
    void secondClickDuringARunDoesNothing();
    void rowsRemovedDuringARunAreLeftOut();
    void refusals_data();
    void refusals();
    void besideOptionIgnoresTheFolderText();
    void neitherOptionConvertsNothingAndSaysSo();
    void existingOutputIsReplaced();
    void badInputIsReportedAndTheRestConverts();
    void sourceIsNeverItsOwnOutput_data();
    void sourceIsNeverItsOwnOutput();
    void manyFailuresAreCounted();
    void converterFailures_data();
    void converterFailures();
    void unwritableOutputFolder();
    void closingDuringARunLeavesTheConverterToFinish();
    void converterArguments_data();
    void converterArguments();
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
    QCOMPARE(CollapseDoubleBackslashes(OutputPathFor(source, folderOption, !folderOption, folder)),
             expected);
}

void ConversionTest::formats_data() {
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<int>("formatTag");  // 1 plain PCM, 3 float, 0xFFFE extensible
    const auto row = [](const char* name, const QString& rate, const QString& channels,
                        const QString& bits, const QString& encoding, int tag) {
        QTest::newRow(name) << QStringList{"-r", rate, "-c", channels, "-b", bits, "-e", encoding}
                            << tag;
    };
    row("8-bit mono 8 kHz", "8000", "1", "8", "unsigned-integer", 1);
    row("16-bit stereo 44.1 kHz", "44100", "2", "16", "signed-integer", 1);
    row("16-bit mono 11.025 kHz", "11025", "1", "16", "signed-integer", 1);
    row("24-bit stereo 48 kHz (extensible)", "48000", "2", "24", "signed-integer", 0xFFFE);
    row("32-bit float stereo 22.05 kHz", "22050", "2", "32", "floating-point", 3);
    row("16-bit 6 channels 48 kHz (extensible)", "48000", "6", "16", "signed-integer", 0xFFFE);
    row("32-bit integer stereo 96 kHz (extensible)", "96000", "2", "32", "signed-integer", 0xFFFE);
    row("24-bit mono 96 kHz (extensible)", "96000", "1", "24", "signed-integer", 0xFFFE);
}

// The AIFF has the source's rate, channels and sample frames, and the same samples.
void ConversionTest::formats() {
    QFETCH(QStringList, format);
    QFETCH(int, formatTag);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.wav"));
    QVERIFY(sox(QStringList{QStringLiteral("-n")} + format +
                QStringList{source, QStringLiteral("synth"), QStringLiteral("0.37"),
                            QStringLiteral("whitenoise"), QStringLiteral("vol"),
                            QStringLiteral("0.9")}));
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
    start(f.form());
    QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});

    const QString aif = dir.filePath(QStringLiteral("source.aif"));
    QVERIFY(IsExistingFile(aif));
    QCOMPARE(output({QStringLiteral("soxi"), QStringLiteral("-t"), aif}).trimmed(), "aiff");
    QCOMPARE(soxi(QStringLiteral("-r"), aif), soxi(QStringLiteral("-r"), source));
    QCOMPARE(soxi(QStringLiteral("-c"), aif), soxi(QStringLiteral("-c"), source));
    QCOMPARE(soxi(QStringLiteral("-s"), aif), soxi(QStringLiteral("-s"), source));
    QVERIFY(soxi(QStringLiteral("-s"), aif) > 0);
    QCOMPARE(samples(aif), samples(source));
    QCOMPARE(fileHash(source), before);
}

void ConversionTest::progressPerFile_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("3 rows") << 3 << QList<int>{33, 66, 100};
    QTest::newRow("7 rows") << 7 << QList<int>{14, 28, 42, 57, 71, 85, 100};
}

// The bar's value is set before each file and its text names the file, "%" and all; the
// hourglass shows throughout; the end puts everything back.
void ConversionTest::progressPerFile() {
    QFETCH(int, rows);
    QFETCH(QList<int>, values);
    QTemporaryDir dir;
    QStringList names;
    FormFixture f;
    for (int i = 1; i <= rows; ++i) {
        names << QStringLiteral("%p 100% song %1.wav").arg(i);
        QVERIFY(!makeWav(dir.path(), names.last()).isEmpty());
        f->fileList().AppendFileRow(dir.filePath(names.last()));
    }
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("out"))));
    chooseFolder(f.form(), dir.filePath(QStringLiteral("out")));

    QList<int> seenValues;
    QStringList textsBefore;  // the bar's text when the next value is set
    QList<int> pointers;
    connect(f->ProgressBar1, &QProgressBar::valueChanged, f.operator->(), [&](int value) {
        seenValues << value;
        textsBefore << f->ProgressBar1->text();
        pointers << f->mousePointer();
    });
    start(f.form());

    QCOMPARE(seenValues, values + QList<int>{0});
    QCOMPARE(textsBefore.first(), QStringLiteral("Progress Bar"));
    for (int i = 1; i <= rows; ++i) {
        QCOMPARE(textsBefore[i], QStringLiteral("Processing: ") + names[i - 1]);
        QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("out/%p 100% song %1.aif").arg(i))));
    }
    // The pointer is back to default before the bar returns to 0.
    QCOMPARE(pointers,
             QList<int>(rows, MousePointer::kHourglass) + QList<int>{MousePointer::kDefault});
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    QCOMPARE(f->ProgressBar1->value(), 0);
    QCOMPARE(f->ProgressBar1->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});
    QVERIFY(!f->IsConverting);
}

// A change of folder or option during the run applies to the files still to come.
void ConversionTest::outputChoiceIsReadForEachFile() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("first"));
    QDir(dir.path()).mkpath(QStringLiteral("second"));
    FormFixture f;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        f->fileList().AppendFileRow(makeWav(dir.path(), QLatin1String(name)));
    }
    chooseFolder(f.form(), dir.filePath(QStringLiteral("first")));
    connect(f->ProgressBar1, &QProgressBar::valueChanged, f.operator->(), [&](int value) {
        if (value == 66) {
            f->Text1->setText(dir.filePath(QStringLiteral("second")));
        } else if (value == 100) {
            chooseBeside(f.form());
        }
    });
    start(f.form());
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("first/a.aif"))));
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("second/b.aif"))));
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("c.aif"))));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("first"))).entryList(QDir::Files).size(), 1);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("second"))).entryList(QDir::Files).size(), 1);
}

void ConversionTest::secondClickDuringARunDoesNothing() {
    QTemporaryDir dir;
    FormFixture f;
    f->fileList().AppendFileRow(makeWav(dir.path(), QStringLiteral("a.wav")));
    f->fileList().AppendFileRow(makeWav(dir.path(), QStringLiteral("b.wav")));
    chooseBeside(f.form());
    int changes = 0;
    bool convertingDuringRun = false;
    connect(f->ProgressBar1, &QProgressBar::valueChanged, f.operator->(), [&](int value) {
        ++changes;
        if (value == 50) {
            convertingDuringRun = f->IsConverting;
            start(f.form());
        }
    });
    start(f.form());
    QVERIFY(convertingDuringRun);
    QCOMPARE(changes, 3);  // 50, 100, 0: no second run
    QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});
    QVERIFY(!f->IsConverting);
}

// Rows that are gone when their turn comes are not converted, and no output path is made up for
// them (an empty row would name "<folder>/.aif", which must not be deleted).
void ConversionTest::rowsRemovedDuringARunAreLeftOut() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    const QString bystander = dir.filePath(QStringLiteral("out/.aif"));
    QFile file(bystander);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    FormFixture f;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        f->fileList().AppendFileRow(makeWav(dir.path(), QLatin1String(name)));
    }
    chooseFolder(f.form(), dir.filePath(QStringLiteral("out")));
    connect(f->ProgressBar1, &QProgressBar::valueChanged, f.operator->(), [&](int value) {
        if (value == 33) {
            f->fileList().clear();
        }
    });
    start(f.form());
    QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("out/a.aif"))));
    QVERIFY(!PathExists(dir.filePath(QStringLiteral("out/b.aif"))));
    QVERIFY(PathExists(bystander));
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

// A refusal shows its box and changes nothing: no output, pointer, bar and flag as they were.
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
    start(f.form());
    qputenv("PATH", path);

    QCOMPARE(messageTexts(f.dialogs()), QStringList{message});
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    QCOMPARE(f->ProgressBar1->value(), 0);
    QCOMPARE(f->ProgressBar1->text(), QStringLiteral("Progress Bar"));
    QVERIFY(!f->IsConverting);
    QVERIFY(!PathExists(dir.filePath(QStringLiteral("a.aif"))));
    if (withoutSox) {
        QVERIFY(message.contains(QStringLiteral("\"sox\"")));
        QVERIFY(message.contains(QStringLiteral("apt install sox")));
        // Once sox is back, the same click converts.
        f.dialogs().clear();
        start(f.form());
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
    start(f.form());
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
    start(f.form());
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{QStringLiteral("Done.\r\n\r\n1 file was not converted:\r\n") + a +
                         QStringLiteral(": no place for the results is chosen")});
    QVERIFY(!PathExists(dir.filePath(QStringLiteral("a.aif"))));
}

// Two rows with one name go to one folder: the second replaces the first's output, and an
// output already there, read-only or not, is replaced without a question.
void ConversionTest::existingOutputIsReplaced() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("x"));
    QDir(dir.path()).mkpath(QStringLiteral("y"));
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    const QString first = makeWav(dir.filePath(QStringLiteral("x")), QStringLiteral("s.wav"), 0.1);
    const QString second = makeWav(dir.filePath(QStringLiteral("y")), QStringLiteral("s.wav"), 0.3);
    const QString out = dir.filePath(QStringLiteral("out/s.aif"));
    QFile stale(out);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    QVERIFY(::chmod(QFile::encodeName(out).constData(), 0444) == 0);
    FormFixture f;
    f->fileList().AppendFileRow(first);
    f->fileList().AppendFileRow(second);
    chooseFolder(f.form(), dir.filePath(QStringLiteral("out")));
    start(f.form());
    QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});
    QCOMPARE(soxi(QStringLiteral("-s"), out), soxi(QStringLiteral("-s"), second));
    QCOMPARE(samples(out), samples(second));
}

// Every bad row is listed with sox's own complaint; every other row converts; no source is
// changed or removed.
void ConversionTest::badInputIsReportedAndTheRestConverts() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QStringList good;
    good << makeWav(folder, QStringLiteral("good first.wav"));
    good << makeWav(folder, QStringLiteral("quote\"d.wav"));
    good << makeWav(folder, QStringLiteral("new\nline.wav"));
    good << makeWav(folder, QStringLiteral("-leading dash.wav"));
    good << makeWav(folder, QStringLiteral("-"));
    good << makeWav(folder, QStringLiteral("|echo piped.wav"));
    good << makeWav(folder, QStringLiteral("100% %s %n.wav"));
    good << makeWav(folder, QStringLiteral("good last.wav"));
    // Names that SoX would otherwise read as patterns matching their neighbours.
    good << makeWav(folder, QStringLiteral("take*.wav"));
    good << makeWav(folder, QStringLiteral("take1.wav"));
    good << makeWav(folder, QStringLiteral("q?.wav"));
    good << makeWav(folder, QStringLiteral("q1.wav"));
    good << makeWav(folder, QStringLiteral("mix{1,2}.wav"));
    good << makeWav(folder, QStringLiteral("mix1.wav"));
    good << makeWav(folder, QStringLiteral("mix2.wav"));
    good << makeWav(folder, QStringLiteral("[ab].wav"));
    good << makeWav(folder, QStringLiteral("a.wav"));

    const QString full = makeWav(folder, QStringLiteral("full.wav"), 1.0);
    const QString truncated = dir.filePath(QStringLiteral("truncated.wav"));
    {
        QFile in(full);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile outFile(truncated);
        QVERIFY(outFile.open(QIODevice::WriteOnly));
        outFile.write(in.read(in.size() / 2));
        QVERIFY(QFile::remove(full));
    }
    const QString empty = dir.filePath(QStringLiteral("zero.wav"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = dir.filePath(QStringLiteral("text.wav"));
    {
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("This is not a sound file.\n");
    }
    const QString deleted = makeWav(folder, QStringLiteral("deleted.wav"));
    QVERIFY(QFile::remove(deleted));

    QMap<QString, QByteArray> before;
    for (const QString& path : good + QStringList{truncated, empty, text}) {
        before[path] = fileHash(path);
    }

    FormFixture f;
    chooseBeside(f.form());
    QStringList rows = {good[0], truncated, good[1], empty,   good[2], text,
                        good[3], deleted,   good[4], good[5], good[6], good[7]};
    rows += good.mid(8);
    for (const QString& row : rows) {
        f->fileList().AppendFileRow(row);
    }
    QStringList barTexts;
    connect(f->ProgressBar1, &QProgressBar::valueChanged, f.operator->(),
            [&](int) { barTexts << f->ProgressBar1->text(); });
    start(f.form());

    const QStringList boxes = messageTexts(f.dialogs());
    QCOMPARE(boxes.size(), 1);
    const QString report = boxes.first();
    QVERIFY2(report.startsWith(QStringLiteral("Done.\r\n\r\n3 files were not converted:")),
             qPrintable(report));
    // Each failed file with the first line of sox's complaint about it.
    const auto listed = [&report](const QString& path, const QString& complaint) {
        return report.contains(QStringLiteral("\r\n") + path + QStringLiteral(": ") +
                               Converter::Find() + QLatin1Char(' ') + complaint);
    };
    const QString cannotOpen = QStringLiteral("FAIL formats: can't open input file `%1': ");
    QVERIFY2(listed(empty, cannotOpen.arg(empty) + QStringLiteral("WAVE: RIFF header not found")),
             qPrintable(report));
    QVERIFY(listed(text, cannotOpen.arg(text) + QStringLiteral("WAVE: RIFF header not found")));
    QVERIFY(listed(deleted, cannotOpen.arg(deleted) + QStringLiteral("No such file or directory")));
    QVERIFY(report.contains(QStringLiteral("1 file was converted with a warning:")));
    QVERIFY(listed(truncated, QStringLiteral("WARN wav: Premature EOF on .wav input file")));
    for (const QString& path : good) {
        QVERIFY2(!report.contains(path + QLatin1Char(':')), qPrintable(path));
        const QString aif =
            FolderOfPath(path) + StripExtension(FileNameOfPath(path)) + QStringLiteral(".aif");
        QVERIFY2(IsExistingFile(aif), qPrintable(aif));
        QCOMPARE(samples(aif), samples(path));
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QCOMPARE(fileHash(it.key()), it.value());
    }
    // The name with "%" is shown exactly as it is.
    QVERIFY(barTexts.contains(QStringLiteral("Processing: 100% %s %n.wav")));
    QVERIFY(!PathExists(dir.filePath(QStringLiteral("deleted.aif"))));
}

void ConversionTest::sourceIsNeverItsOwnOutput_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("an .aif row beside itself") << "beside";
    QTest::newRow("an .aif row with its own folder chosen") << "own folder";
    QTest::newRow("its own folder through a linked folder") << "linked folder";
}

void ConversionTest::sourceIsNeverItsOwnOutput() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString wav = makeWav(dir.path(), QStringLiteral("song.wav"));
    const QString aif = dir.filePath(QStringLiteral("song.aif"));
    QVERIFY(sox({wav, aif}));
    QFile::remove(wav);
    const QString other = makeWav(dir.path(), QStringLiteral("other.wav"));
    const QByteArray before = fileHash(aif);
    FormFixture f;
    if (how == QLatin1String("beside")) {
        chooseBeside(f.form());
    } else if (how == QLatin1String("own folder")) {
        chooseFolder(f.form(), dir.path() + QLatin1Char('/'));
    } else {
        const QString link = dir.path() + QStringLiteral("-link");
        QVERIFY(QFile::link(dir.path(), link));
        chooseFolder(f.form(), link);
    }
    f->fileList().AppendFileRow(aif);
    f->fileList().AppendFileRow(other);
    start(f.form());
    if (how == QLatin1String("linked folder")) {
        QFile::remove(dir.path() + QStringLiteral("-link"));
    }
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{QStringLiteral("Done.\r\n\r\n1 file was not converted:\r\n") + aif +
                         QStringLiteral(": the result would replace the file itself")});
    QCOMPARE(fileHash(aif), before);
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("other.aif"))));
}

void ConversionTest::manyFailuresAreCounted() {
    QTemporaryDir dir;
    FormFixture f;
    chooseBeside(f.form());
    for (int i = 1; i <= 23; ++i) {
        f->fileList().AppendFileRow(dir.filePath(QStringLiteral("missing%1.wav").arg(i)));
    }
    start(f.form());
    const QString report = messageTexts(f.dialogs()).value(0);
    QVERIFY(report.startsWith(QStringLiteral("Done.\r\n\r\n23 files were not converted:")));
    QVERIFY(report.contains(QStringLiteral("missing20.wav: ")));
    QVERIFY(!report.contains(QStringLiteral("missing21.wav")));
    QVERIFY(report.endsWith(QStringLiteral("\r\nand 3 more")));
}

void ConversionTest::converterFailures_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");
    QTest::newRow("cannot start") << QByteArray("#!/nonexistent/interpreter\n")
                                  << "the converter could not be started (No such file or "
                                     "directory)";
    QTest::newRow("ends well, makes nothing")
        << QByteArray("#!/bin/sh\nexit 0\n") << "the converter made no output file";
    QTest::newRow("fails without a word")
        << QByteArray("#!/bin/sh\nexit 3\n") << "the converter ended with code 3";
    QTest::newRow("killed") << QByteArray("#!/bin/sh\nkill -KILL $$\n")
                            << "the converter ended with code 137";
}

// A converter on PATH that fails in each way the run can see: every row is reported and the
// run still ends with its "Done." box.
void ConversionTest::converterFailures() {
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QTemporaryDir bin;
    QFile fake(bin.filePath(QStringLiteral("sox")));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write(script);
    fake.close();
    QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString a = makeWav(dir.path(), QStringLiteral("a.wav"));
    const QString b = makeWav(dir.path(), QStringLiteral("b.wav"));
    const QByteArray before = fileHash(a);
    FormFixture f;
    chooseBeside(f.form());
    f->fileList().AppendFileRow(a);
    f->fileList().AppendFileRow(b);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    start(f.form());
    qputenv("PATH", path);
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{QStringLiteral("Done.\r\n\r\n2 files were not converted:\r\n") + a +
                         QStringLiteral(": ") + reason + QStringLiteral("\r\n") + b +
                         QStringLiteral(": ") + reason});
    QCOMPARE(f.dialogs().messages().first().icon, MsgIcon::Warning);
    QCOMPARE(fileHash(a), before);
    QCOMPARE(f->ProgressBar1->text(), QStringLiteral("Progress Bar"));
    QVERIFY(!f->IsConverting);
}

// Run as an unprivileged user (root writes anywhere): the row whose folder cannot be written
// is reported with sox's complaint, the other converts.
void ConversionTest::unwritableOutputFolder() {
    const QString user = unprivilegedUser();
    if (user.isEmpty()) {
        QSKIP("no unprivileged account");
    }
    QString group;
    QCOMPARE(runShell(QStringLiteral("id -g ") + user, &group), 0);
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    QDir(dir.path()).mkpath(QStringLiteral("open"));
    QDir(dir.path()).mkpath(QStringLiteral("locked"));
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    const QString open = makeWav(dir.filePath(QStringLiteral("open")), QStringLiteral("a.wav"));
    const QString locked = makeWav(dir.filePath(QStringLiteral("locked")), QStringLiteral("b.wav"));
    for (const char* writable : {"open", "config"}) {
        QVERIFY(::chmod(QFile::encodeName(dir.filePath(QLatin1String(writable))).constData(),
                        0777) == 0);
    }
    QVERIFY(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0755) ==
            0);
    for (const QString& wav : {open, locked}) {
        QVERIFY(::chmod(QFile::encodeName(wav).constData(), 0644) == 0);
    }
    const QByteArray lockedBefore = fileHash(locked);

    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral("setpriv"),
                 {QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + group.trimmed(),
                  QStringLiteral("--init-groups"), QStringLiteral(TONVALE_CONVERSION_HELPER),
                  QStringLiteral("run"), QStringLiteral("2"), QString(), locked, open});
    QVERIFY(helper.waitForFinished(60000));
    const QString boxes = QString::fromLocal8Bit(helper.readAllStandardOutput());
    QVERIFY2(helper.exitCode() == 0, qPrintable(helper.readAllStandardError()));
    QVERIFY2(boxes.startsWith(QStringLiteral("Done.\r\\n\r\\n1 file was not converted:\r\\n") +
                              locked + QStringLiteral(": ")),
             qPrintable(boxes));
    QVERIFY(boxes.contains(QStringLiteral("FAIL formats: can't open output file `") +
                           dir.filePath(QStringLiteral("locked/b.aif")) +
                           QStringLiteral("': Permission denied")));
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("open/a.aif"))));
    QVERIFY(!PathExists(dir.filePath(QStringLiteral("locked/b.aif"))));
    QCOMPARE(fileHash(locked), lockedBefore);
}

// The program ends at once when its window closes in the middle of a file; the converter of
// that file is not killed and finishes it. The source is a named pipe, so the converter is
// certainly still at work when the program has gone: it gets its data only afterwards.
void ConversionTest::closingDuringARunLeavesTheConverterToFinish() {
    QTemporaryDir dir;
    const QString data = makeWav(dir.path(), QStringLiteral("data.wav"), 1.0);
    const QString pipe = dir.filePath(QStringLiteral("streamed.wav"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QDir(dir.path()).mkpath(QStringLiteral("config"));

    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    helper.setProcessEnvironment(environment);
    helper.start(QStringLiteral(TONVALE_CONVERSION_HELPER),
                 {QStringLiteral("close-during-run"), QStringLiteral("2"), QString(), pipe, data});
    QVERIFY(helper.waitForFinished(60000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
    // Ended by the close: the run never got to its "Done." box.
    QCOMPARE(helper.readAllStandardOutput(), QByteArray("closing\n"));
    QVERIFY(!IsExistingFile(dir.filePath(QStringLiteral("data.aif"))));

    // The converter still waits for its input: a reader holds the pipe open.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
    QVERIFY2(writer >= 0, "the converter is gone");
    ::fcntl(writer, F_SETFL, 0);
    QFile source(data);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    QCOMPARE(::write(writer, bytes.constData(), static_cast<size_t>(bytes.size())),
             static_cast<ssize_t>(bytes.size()));
    ::close(writer);

    const QString aif = dir.filePath(QStringLiteral("streamed.aif"));
    QTRY_COMPARE_WITH_TIMEOUT(soxi(QStringLiteral("-s"), aif), soxi(QStringLiteral("-s"), data),
                              20000);
    QCOMPARE(samples(aif), samples(data));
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

QTEST_MAIN(ConversionTest)
#include "test_conversion.moc"
