// "Start Converting" through the window with the real sox: where results go, every sample
// format, the refusals, and what the bar shows.
#include "support/ConversionTestIncludes.h"

using namespace SoundFiles;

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

}  // namespace

class ConversionTest : public QObject {
    Q_OBJECT
private slots:
    void outputPath_data();
    void outputPath();
    void formats_data();
    void formats();
    void mixedFormatsFourAtOnce();
    void refusals_data();
    void refusals();
    void besideOptionIgnoresTheFolderText();
    void neitherOptionIsRefused();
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
    QCOMPARE(CollapseDoubleSeparators(OutputPathFor(
                 source, QString(), OutputChoice{folderOption, !folderOption, folder})),
             expected);
}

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
    QCOMPARE(ui(f).ProgressBar1->value(), 0);
    QCOMPARE(ui(f).ProgressBar1->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(ui(f).PushButton2->text(), QStringLiteral("&Start Converting"));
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
    ui(f).Text1->setText(QStringLiteral("/nonexistent"));
    chooseBeside(f.form());
    QVERIFY(convert(f.form()));
    QCOMPARE(messageTexts(f.dialogs()), QStringList{QStringLiteral("Done.")});
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("a.aif"))));
}

// The settings can leave both options cleared: Start is refused with one box, and nothing is
// converted anywhere.
void ConversionTest::neitherOptionIsRefused() {
    QTemporaryDir dir;
    FormFixture f;
    const QString a = makeWav(dir.path(), QStringLiteral("a.wav"));
    f->fileList().AppendFileRow(a);
    ui(f).Text1->setText(dir.path());
    OutputDestination::setOptionSelected(ui(f).Option1, false);
    OutputDestination::setOptionSelected(ui(f).Option2, false);
    clickStart(f.form());
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{QStringLiteral(
                 "No place for the results is chosen. Please select \"Save results to this "
                 "folder:\" or \"Save results in folder of original file\".")});
    QVERIFY(!f->conversionRun().IsConverting());
    QCOMPARE(ui(f).PushButton2->text(), QStringLiteral("&Start Converting"));
    QVERIFY(!PathExists(dir.filePath(QStringLiteral("a.aif"))));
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
    TextProgressBar& bar = *ui(f).ProgressBar1;
    int valueChanges = 0;
    connect(&bar, &QProgressBar::valueChanged, &bar, [&] { ++valueChanges; });
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } paints;
    // The window's first paints, already asked for, are not the run's.
    QCoreApplication::processEvents();
    bar.installEventFilter(&paints);
    ProgressDisplay& display = bar;
    for (int i = 1; i <= 100; ++i) {
        display.setProgressValue(i);
        display.setProgressText(QStringLiteral("Processing: %1.wav").arg(i));
    }
    QCOMPARE(bar.value(), 0);
    QTRY_COMPARE(bar.value(), 100);
    QCOMPARE(bar.text(), QStringLiteral("Processing: 100.wav"));
    // Any further paint would have been asked for by now; it comes with the posted events.
    QCoreApplication::processEvents();
    QCOMPARE(valueChanges, 1);
    QCOMPARE(paints.count, 1);
}

QTEST_MAIN(ConversionTest)
#include "test_conversion.moc"
