// The conversion run on its own, with stand-in converters: how many run at once and in which
// order, what the progress display is told, and the long-wait notice.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <map>

#include "common/BusyState.h"
#include "common/FileList.h"
#include "common/FileListModel.h"
#include "conversion/ConversionRun.h"
#include "conversion/Converter.h"
#include "conversion/LongWaitNotice.h"
#include "conversion/ProgressDisplay.h"
#include "conversion/RunReporter.h"
#include "conversion/WorkerCommit.h"
#include "core/AppError.h"
#include "paths/FolderListing.h"
#include "settings/Settings.h"
#include "support/SoundFiles.h"
#include "support/StuckConverters.h"
#include "support/TestEnvironment.h"

namespace {

// What the run told the display, in order: "value 25", "text Processing: a.wav".
class RecordingDisplay final : public ProgressDisplay {
public:
    QStringList told;
    QString text;
    int value = 0;
    std::function<void(const QString&)> onText;

    void setProgressValue(int newValue) override {
        value = newValue;
        told << QStringLiteral("value %1").arg(newValue);
    }
    void setProgressText(const QString& newText) override {
        text = newText;
        told << QStringLiteral("text ") + newText;
        if (onText) {
            onText(newText);
        }
    }
    QStringList texts() const {
        QStringList found;
        for (const QString& entry : told) {
            if (entry.startsWith(QLatin1String("text "))) {
                found << entry.mid(5);
            }
        }
        return found;
    }
};

// What the run reported: each refusal's and each closing report's text, in order.
class RecordingReporter final : public RunReporter {
public:
    QStringList texts;

    void refused(const QString& message, MsgIcon) override { texts << message; }
    void ended(const RunOutcome& outcome, std::function<void()> seen) override {
        texts << outcome.text;
        QTimer::singleShot(0, std::move(seen));
    }
};

class CountingBusy final : public BusyState {
public:
    int depth = 0;
    bool isBusy() const override { return depth > 0; }
    void beginBusy() override { ++depth; }
    void endBusy() override { --depth; }
};

// A run over a list of its own, with its reports recorded and a settings store of its own.
struct RunFixture {
    IsolatedConfig config;
    FileListModel model;
    FileList list{model};
    CountingBusy busy;
    RecordingDisplay display;
    RecordingReporter reporter;
    OutputChoice choice;
    ConversionRun run{busy, display, reporter, [this] { return choice; }};

    explicit RunFixture(int parallel) {
        Settings::write(Settings::kParallelConversions, QString::number(parallel));
    }
    void startAndWait() {
        run.start(list.rows());
        QTRY_VERIFY_WITH_TIMEOUT(!run.IsConverting(), 60000);
    }
    QStringList boxes() const { return reporter.texts; }
};

// Source files for the stand-ins, which do not read them.
QStringList makeSources(const QString& folder, const QStringList& names) {
    // Real sound, as long as the stand-ins' result (0.1 s of 8 kHz mono): a source the sound
    // library cannot read is converted with a warning, and a longer one fails the frame count.
    static QTemporaryDir templates;
    static const QString sound = [] {
        const QString path = templates.filePath(QStringLiteral("source.wav"));
        SoundFiles::sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), path,
                         QStringLiteral("synth"), QStringLiteral("0.1"), QStringLiteral("sine"),
                         QStringLiteral("440")});
        return path;
    }();
    QStringList paths;
    for (const QString& name : names) {
        paths << folder + QLatin1Char('/') + name;
        QFile::copy(sound, paths.last());
    }
    return paths;
}

// The most converters the log shows at work at one time, from their start and end lines.
int mostAtOnce(const QString& logFile) {
    QFile log(logFile);
    log.open(QIODevice::ReadOnly);
    std::multimap<qint64, int> events;  // time, +1 start / -1 end (ends first at equal times)
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3) {
            events.emplace(parts[2].toLongLong(), parts[0] == "start" ? 1 : -1);
        }
    }
    int now = 0;
    int most = 0;
    for (const auto& [time, change] : events) {
        now += change;
        most = std::max(most, now);
    }
    return most;
}

}  // namespace

class ConversionRunTest : public QObject {
    Q_OBJECT
private slots:
    void parallelSetting_data();
    void parallelSetting();
    void severalAtOnceInListOrder_data();
    void severalAtOnceInListOrder();
    void progressPerFile_data();
    void progressPerFile();
    void outputChoiceIsReadForEachFile();
    void noticeArithmetic_data();
    void noticeArithmetic();
    void noticeOfALongFile();
    void noticeCountsTheLongestRunningFile();
    void destroyedDuringARun();
    void keptRowsAdvanceTheBar();
};

void ConversionRunTest::parallelSetting_data() {
    QTest::addColumn<QString>("stored");  // "absent": no value at all
    QTest::addColumn<int>("expected");    // 0: one per core
    QTest::newRow("absent") << "absent" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-2" << 0;
    QTest::newRow("garbage") << "many" << 0;
    QTest::newRow("a number with garbage") << "3x" << 0;
    QTest::newRow("one at a time") << "1" << 1;
    QTest::newRow("three, with blanks") << " 3 " << 3;
    QTest::newRow("sixty-four") << "64" << 64;
    QTest::newRow("more than sixty-four") << "1000" << 64;
}

void ConversionRunTest::parallelSetting() {
    QFETCH(QString, stored);
    QFETCH(int, expected);
    IsolatedConfig config;
    if (stored != QLatin1String("absent")) {
        Settings::write(Settings::kParallelConversions, stored);
    }
    const int perCore = std::clamp(QThread::idealThreadCount(), 1, 64);
    QCOMPARE(Converter::ParallelConversions(), expected == 0 ? perCore : expected);
}

void ConversionRunTest::severalAtOnceInListOrder_data() {
    QTest::addColumn<int>("parallel");
    QTest::newRow("one at a time") << 1;
    QTest::newRow("two at once") << 2;
    QTest::newRow("four at once") << 4;
}

// No more than N converters run at once, N do run while there is work, files start in list
// order, and a file that fails does not stop the others.
void ConversionRunTest::severalAtOnceInListOrder() {
    QFETCH(int, parallel);
    QTemporaryDir dir;
    const QString templateFile = SoundFiles::makeAiff(dir.path(), QStringLiteral("template.aif"));
    QVERIFY(!templateFile.isEmpty());
    const QString log = dir.filePath(QStringLiteral("log"));
    StandInConverter converter(QStringLiteral("#!/bin/sh\n"
                                              "name=$(basename \"$2\")\n"
                                              "echo \"start $name $(date +%%s%%N)\" >> '%1'\n"
                                              "sleep 0.3\n"
                                              "echo \"end $name $(date +%%s%%N)\" >> '%1'\n"
                                              "case $name in bad*) exit 2;; esac\n"
                                              "cp '%2' \"$5\"\n")
                                   .arg(log, templateFile)
                                   .toUtf8());
    const QStringList names = {"a.wav", "b.wav", "bad.wav", "c.wav", "d.wav",
                               "e.wav", "f.wav", "g.wav",   "h.wav"};
    RunFixture f(parallel);
    f.choice.besideOption = true;
    for (const QString& source : makeSources(dir.path(), names)) {
        f.list.AppendFileRow(source);
    }
    f.startAndWait();

    QCOMPARE(mostAtOnce(log), parallel);
    QStringList started;
    for (const QString& text : f.display.texts()) {
        if (text.startsWith(QLatin1String("Processing: ")) && !text.contains(QLatin1Char(','))) {
            started << text.mid(12);
        }
    }
    QCOMPARE(started, names);
    QCOMPARE(f.boxes(), QStringList{QStringLiteral("Done. 8 of 9 files converted, 1 failed\r\n\r\n"
                                                   "1 file was not converted:\r\n") +
                                    dir.filePath(QStringLiteral("bad.wav")) +
                                    QStringLiteral(": the converter ended with code 2")});
    for (const QString& name : names) {
        const QString result = dir.filePath(name.chopped(4) + QStringLiteral(".aif"));
        QCOMPARE(IsExistingFile(result), !name.startsWith(QLatin1String("bad")));
    }
    QCOMPARE(f.busy.depth, 0);
}

void ConversionRunTest::progressPerFile_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("3 rows") << 3 << QList<int>{33, 66, 100};
    QTest::newRow("7 rows") << 7 << QList<int>{14, 28, 42, 57, 71, 85, 100};
}

// Each file's value and "Processing: <name>" ("%" and all) go to the display as it starts,
// in that order; the end puts the display back to 0 and "Progress Bar".
void ConversionRunTest::progressPerFile() {
    QFETCH(int, rows);
    QFETCH(QList<int>, values);
    QTemporaryDir dir;
    const QString templateFile = SoundFiles::makeAiff(dir.path(), QStringLiteral("template.aif"));
    StandInConverter converter(
        QStringLiteral("#!/bin/sh\ncp '%1' \"$5\"\n").arg(templateFile).toUtf8());
    RunFixture f(1);
    f.choice.besideOption = true;
    QStringList expected;
    for (int i = 1; i <= rows; ++i) {
        const QString name = QStringLiteral("%p 100% song %1.wav").arg(i);
        f.list.AppendFileRow(makeSources(dir.path(), {name}).first());
        expected << QStringLiteral("value %1").arg(values[i - 1])
                 << QStringLiteral("text Processing: ") + name;
    }
    f.startAndWait();
    expected << QStringLiteral("value 0") << QStringLiteral("text Progress Bar");
    QCOMPARE(f.display.told, expected);
    QCOMPARE(f.boxes(), QStringList{QStringLiteral("Done.")});
}

// A change of folder or option during the run applies to the files still to come.
void ConversionRunTest::outputChoiceIsReadForEachFile() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("first"));
    QDir(dir.path()).mkpath(QStringLiteral("second"));
    const QString templateFile = SoundFiles::makeAiff(dir.path(), QStringLiteral("template.aif"));
    StandInConverter converter(
        QStringLiteral("#!/bin/sh\ncp '%1' \"$5\"\n").arg(templateFile).toUtf8());
    RunFixture f(1);
    for (const QString& source : makeSources(dir.path(), {"a.wav", "b.wav", "c.wav"})) {
        f.list.AppendFileRow(source);
    }
    f.choice = {true, false, dir.filePath(QStringLiteral("first"))};
    f.display.onText = [&](const QString& text) {
        if (text == QLatin1String("Processing: a.wav")) {
            f.choice.folderText = dir.filePath(QStringLiteral("second"));
        } else if (text == QLatin1String("Processing: b.wav")) {
            f.choice = {false, true, QString()};
        }
    };
    f.startAndWait();
    // Each file reads the choice as it stands when it starts, just after its text is shown.
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("second/a.aif"))));
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("b.aif"))));
    QVERIFY(IsExistingFile(dir.filePath(QStringLiteral("c.aif"))));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("first"))).entryList(QDir::Files).size(), 0);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("second"))).entryList(QDir::Files).size(), 1);
}

void ConversionRunTest::noticeArithmetic_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("partCount");
    QTest::addColumn<int>("poll");
    QTest::addColumn<QString>("expectedText");  // "-": none
    QTest::addColumn<int>("expectedValue");     // -1: none
    QTest::newRow("before the notice") << "Processing: a.wav" << 25 << 4 << 49 << "-" << -1;
    QTest::newRow("first notice, first creep: step 2, limit 48")
        << "Processing: a.wav" << 25 << 4 << 50 << "Processing: a.wav, Please wait.. 0" << 25;
    QTest::newRow("between creeps")
        << "Processing: a.wav" << 25 << 4 << 51 << "Processing: a.wav, Please wait.. 1" << -1;
    QTest::newRow("fifteen seconds later")
        << "Processing: a.wav" << 25 << 4 << 200 << "Processing: a.wav, Please wait.. 150" << 27;
    QTest::newRow("the creep stops at its limit")
        << "x" << 25 << 4 << 50 + 150 * 30 << "x, Please wait.. 4500" << 48;
    QTest::newRow("part count 100: step 0, the bar stays")
        << "Processing: a.wav" << 40 << 100 << 350 << "Processing: a.wav, Please wait.. 300" << 40;
    QTest::newRow("empty text: no comma") << "" << 0 << 100 << 50 << "Please wait.. 0" << 0;
}

// The notice's text from the fiftieth poll and the creep at every 150th poll after it.
void ConversionRunTest::noticeArithmetic() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, partCount);
    QFETCH(int, poll);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedValue);
    const LongWaitNotice notice(text, value, partCount);
    QCOMPARE(notice.textAt(poll).value_or(QStringLiteral("-")), expectedText);
    QCOMPARE(notice.valueAt(poll).value_or(-1), expectedValue);
    QVERIFY_THROWS_EXCEPTION(AppError, LongWaitNotice(text, value, 0).valueAt(50));
}

// A file that takes long: "Please wait.. 0" at the fiftieth poll, the counter growing by one
// per poll, and the file's own text back once it has ended.
void ConversionRunTest::noticeOfALongFile() {
    QTemporaryDir dir;
    const QString templateFile = SoundFiles::makeAiff(dir.path(), QStringLiteral("template.aif"));
    const QString stop = dir.filePath(QStringLiteral("stop"));
    StandInConverter converter(
        QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.005; done\ncp '%2' \"$5\"\n")
            .arg(stop, templateFile)
            .toUtf8());
    RunFixture f(1);
    f.run.setPollInterval(2);
    f.choice.besideOption = true;
    f.list.AppendFileRow(makeSources(dir.path(), {"a.wav"}).first());
    f.display.onText = [&](const QString& text) {
        if (text.endsWith(QLatin1String("Please wait.. 150"))) {
            QFile(stop).open(QIODevice::WriteOnly);
        }
    };
    f.startAndWait();
    const QStringList texts = f.display.texts();
    const qsizetype first = texts.indexOf(QStringLiteral("Processing: a.wav, Please wait.. 0"));
    QVERIFY(first > 0);
    QCOMPARE(texts[first - 1], QStringLiteral("Processing: a.wav"));
    QCOMPARE(texts[first + 1], QStringLiteral("Processing: a.wav, Please wait.. 1"));
    QCOMPARE(texts.mid(texts.size() - 2),
             (QStringList{QStringLiteral("Processing: a.wav"), QStringLiteral("Progress Bar")}));
    // The bar's value stays at 100 throughout: the creep's step is 0 on a scale of 100 parts.
    QVERIFY(!f.display.told.contains(QStringLiteral("value 101")));
    QCOMPARE(f.display.told.count(QStringLiteral("value 0")), 1);
}

// With two at once, the notice counts for the file running longest and names that file, the
// one the run waits on. q.wav is quick, so b.wav starts well after a.wav.
void ConversionRunTest::noticeCountsTheLongestRunningFile() {
    QTemporaryDir dir;
    const QString templateFile = SoundFiles::makeAiff(dir.path(), QStringLiteral("template.aif"));
    StandInConverter converter(
        QStringLiteral("#!/bin/sh\n"
                       "case $(basename \"$2\") in\n"
                       "  q.wav) sleep 0.3;;\n"
                       "  *) while [ ! -e \"$2.stop\" ]; do sleep 0.005; done;;\n"
                       "esac\n"
                       "cp '%1' \"$5\"\n")
            .arg(templateFile)
            .toUtf8());
    RunFixture f(2);
    f.run.setPollInterval(2);
    f.choice.besideOption = true;
    const QStringList sources = makeSources(dir.path(), {"a.wav", "q.wav", "b.wav"});
    for (const QString& source : sources) {
        f.list.AppendFileRow(source);
    }
    const QString aNotice = QStringLiteral("Processing: a.wav, Please wait.. ");
    const QString bNotice = QStringLiteral("Processing: b.wav, Please wait.. ");
    bool bStarted = false;
    bool aStopped = false;
    f.display.onText = [&](const QString& text) {
        bStarted = bStarted || text == QStringLiteral("Processing: b.wav");
        if (bStarted && !aStopped && text.startsWith(aNotice)) {
            aStopped = QFile(sources[0] + QStringLiteral(".stop")).open(QIODevice::WriteOnly);
        } else if (aStopped && text == bNotice + QLatin1Char('0')) {
            QFile(sources[2] + QStringLiteral(".stop")).open(QIODevice::WriteOnly);
        }
    };
    f.startAndWait();
    const QStringList texts = f.display.texts();
    // While a.wav ran longest its count named a.wav, though b.wav had started since. When a.wav
    // ended the text went back to the bar's own, and b.wav's count began from its own polls.
    const qsizetype bShown = texts.indexOf(QStringLiteral("Processing: b.wav"));
    const qsizetype aWaited =
        texts.indexOf(QRegularExpression(QRegularExpression::escape(aNotice) + "\\d+"), bShown);
    QVERIFY2(bShown > 0 && aWaited > bShown, qPrintable(texts.join(QLatin1Char('\n'))));
    const qsizetype aEnded = texts.indexOf(QStringLiteral("Processing: b.wav"), aWaited);
    QVERIFY2(aEnded > aWaited, qPrintable(texts.join(QLatin1Char('\n'))));
    QCOMPARE(texts.mid(0, aEnded).indexOf(QRegularExpression(QRegularExpression::escape(bNotice))),
             -1);
    QVERIFY(texts.indexOf(bNotice + QLatin1Char('0'), aEnded) > aEnded);
    QCOMPARE(f.boxes(), QStringList{QStringLiteral("Done.")});
}

// A run destroyed in the middle goes within its bound, whatever its converters and commits do:
// the converter that ignores the request to end is killed before the destructor returns, and
// the commit held up reading its source is given up, its hidden file removed. The earlier
// results of the same names stay as they were, even once the held commit has gone on after its
// run was gone.
void ConversionRunTest::destroyedDuringARun() {
    QTemporaryDir dir;
    QTemporaryDir tools;
    const QString pids = tools.filePath(QStringLiteral("pids"));
    StandInConverter converter(stuckConverterScript(
        pids, SoundFiles::makeAiff(tools.path(), QStringLiteral("template.aif")),
        QStringLiteral("trap '' TERM")));
    auto f = std::make_unique<RunFixture>(2);
    f->choice.besideOption = true;
    const QStringList sources = makeSources(dir.path(), {"piped.wav", "stuck.wav"});
    QList<QByteArray> earlier;
    for (const QString& source : sources) {
        f->list.AppendFileRow(source);
        QFile result(source.chopped(4) + QStringLiteral(".aif"));
        QVERIFY(result.open(QIODevice::WriteOnly) && result.write("earlier result") > 0);
        result.close();
        earlier << SoundFiles::fileHash(result.fileName());
    }
    const auto hiddenFiles = [&] {
        return QDir(dir.path()).entryList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden);
    };
    const auto earlierResultsKept = [&] {
        return SoundFiles::fileHash(dir.filePath(QStringLiteral("piped.aif"))) == earlier[0] &&
               SoundFiles::fileHash(dir.filePath(QStringLiteral("stuck.aif"))) == earlier[1];
    };
    f->run.start(f->list.rows());
    QTRY_VERIFY_WITH_TIMEOUT(stuckConvertersInPlace(dir.path(), pids, 2), 20000);

    f.reset();
    for (const QString& line : logLines(pids)) {
        QVERIFY2(processGone(line.section(QLatin1Char(' '), 0, 0)), qPrintable(line));
    }
    QCOMPARE(hiddenFiles(), QStringList());
    QVERIFY(earlierResultsKept());

    // The held commit reads on: a writer on the pipe lets its open through, a file in the pipe's
    // place answers any later open, and the writer's close ends the read it is in.
    const QByteArray piped = sources[0].toLocal8Bit();
    const int writer = ::open(piped.constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    QVERIFY(QFile(sources[1]).copy(sources[1] + QStringLiteral(".new")));
    QCOMPARE(std::rename((sources[1] + QStringLiteral(".new")).toLocal8Bit().constData(),
                         piped.constData()),
             0);
    ::close(writer);
    QVERIFY(CommitWorkers().waitForDone(60000));
    QCOMPARE(hiddenFiles(), QStringList());
    QVERIFY(earlierResultsKept());
}

// Kept rows are done with as their turn comes: the bar goes up through them as through converted
// ones, and a long run of them lets the window's events in on the way rather than holding the
// window until the last one.
void ConversionRunTest::keptRowsAdvanceTheBar() {
    constexpr int kRows = 600;
    QTemporaryDir dir;
    QStringList names;
    for (int i = 0; i < kRows; ++i) {
        names << QStringLiteral("take %1.wav").arg(i);
        names << QStringLiteral("take %1.aif").arg(i);
    }
    const QStringList made = makeSources(dir.path(), names);
    RunFixture f(2);
    for (int i = 0; i < kRows; ++i) {
        f.list.AppendFileRow(made[2 * i]);
    }
    f.choice.besideOption = true;
    f.choice.existing = ExistingResults::Keep;
    f.run.start(f.list.rows());
    QVERIFY(f.run.IsConverting());
    const qsizetype decidedAtOnce = f.display.told.filter(QStringLiteral("text Processing")).size();
    QVERIFY2(decidedAtOnce > 0 && decidedAtOnce < kRows,
             qPrintable(QString::number(decidedAtOnce)));
    QTRY_VERIFY_WITH_TIMEOUT(!f.run.IsConverting(), 60000);
    QCOMPARE(
        f.boxes(),
        QStringList{QStringLiteral("Done. 0 of 600 files converted, 600 kept (already there).")});
    QStringList values;
    for (const QString& entry : std::as_const(f.display.told)) {
        if (entry.startsWith(QLatin1String("value "))) {
            values << entry;
        }
    }
    QCOMPARE(values.size(), kRows + 1);
    QCOMPARE(values[kRows / 2 - 1], QStringLiteral("value 50"));
    QCOMPARE(values[kRows - 1], QStringLiteral("value 100"));
    QCOMPARE(values.last(), QStringLiteral("value 0"));
}

QTEST_MAIN(ConversionRunTest)
#include "test_conversion_run.moc"
