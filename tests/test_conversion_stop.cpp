// A run under way: the rows it started with, Stop, boxes opened meanwhile, and the window
// closed in the middle.
#include <sys/wait.h>

#include <QSignalSpy>
#include <QStyleHints>

#include "support/ConversionTestIncludes.h"
#include "support/ProcessStat.h"
#include "support/StuckConverters.h"
#include "support/TestEnvironment.h"

using namespace SoundFiles;

namespace {

// A stand-in that logs each source's name, then waits for the gate file before the real sox
// converts it.
QByteArray gatedConverter(const QString& log, const QString& gate, const QString& sox) {
    return QStringLiteral(
               "#!/bin/sh\n"
               "basename \"$2\" >> '%1'\n"
               "while [ ! -e '%2' ]; do sleep 0.01; done\n"
               "'%3' \"$2\" \"$5\"\n")
        .arg(log, gate, sox)
        .toUtf8();
}

}  // namespace

class ConversionStopTest : public QObject {
    Q_OBJECT
private slots:
    void theListAtStartIsConverted();
    void stopInTheMiddle_data();
    void stopInTheMiddle();
    void boxOpenDuringARun();
    void closingDuringARun_data();
    void closingDuringARun();
    void stopCountsAConverterThatHadEnded();
};

// The run converts exactly the rows the list held at the start, each once and in that order,
// whatever the user does to the list meanwhile; and the window stays busy for list edits until
// the run ends, even when a folder walk ends during it.
void ConversionStopTest::theListAtStartIsConverted() {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("log"));
    const QString gate = dir.filePath(QStringLiteral("gate"));
    QDir(dir.path()).mkpath(QStringLiteral("walked"));
    const QString walked = makeWav(dir.filePath(QStringLiteral("walked")), QStringLiteral("w.wav"));
    const QString added = makeWav(dir.path(), QStringLiteral("added.wav"));
    QStringList rows;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
        rows << makeWav(dir.path(), QLatin1String(name));
    }
    StandInConverter converter(gatedConverter(log, gate, realSox()));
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
    QTest::mouseClick(ui(f).PushButton1, Qt::LeftButton);
    f.dialogs().inputAnswers.enqueue(QStringLiteral("wav"));
    f.dialogs().folderAnswers.enqueue(dir.filePath(QStringLiteral("walked")));
    QTest::mouseClick(ui(f).PushButton3, Qt::LeftButton);
    QVERIFY(f.waitForIntake());
    QCOMPARE(f->fileList().rowCount(), 6);
    // The walk has ended; the run has not, and the list still refuses to lose rows.
    QVERIFY(f->isBusy());
    QCOMPARE(f->mousePointer(), MousePointer::kHourglass);
    ListMouse::click(f.form(), 2);
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    QTest::mouseClick(ui(f).PushButton4, Qt::LeftButton);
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

void ConversionStopTest::stopInTheMiddle_data() {
    QTest::addColumn<QString>("onTerm");
    QTest::newRow("converters that end when asked") << QString();
    QTest::newRow("converters that must be killed") << QStringLiteral("trap '' TERM");
    // As sox does: asked to end, it closes a short but well-formed result and exits 0.
    QTest::newRow("converters that end short and say nothing")
        << QStringLiteral("trap endShort TERM");
}

// "Stop Converting" starts no further file, ends the running converters, removes their
// unfinished results and says how many files were converted; the caption comes back.
void ConversionStopTest::stopInTheMiddle() {
    QFETCH(QString, onTerm);
    QTemporaryDir dir;
    const QString whole = makeAiff(dir.path(), QStringLiteral("whole.aif"));
    const QString pids = dir.filePath(QStringLiteral("pids"));
    StandInConverter converter(QStringLiteral("#!/bin/sh\n"
                                              "echo $$ >> '%1'\n"
                                              "case $(basename \"$2\") in\n"
                                              "  quick*) '%4' \"$2\" \"$5\"; exit 0;;\n"
                                              "esac\n"
                                              "echo partial > \"$5\"\n"
                                              "out=\"$5\"\n"
                                              "endShort() { cp '%2' \"$out\"; exit 0; }\n"
                                              "%3\n"
                                              "while :; do sleep 0.05; done\n")
                                   .arg(pids, whole, onTerm, realSox())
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
    QCOMPARE(ui(f).PushButton2->text(), QStringLiteral("&Stop Converting"));
    QTRY_VERIFY_WITH_TIMEOUT(logLines(pids).size() == 4 && partFiles(dir.path()).size() == 2,
                             20000);
    QVERIFY(IsExistingFile(aifOf(rows[0])) && IsExistingFile(aifOf(rows[1])));

    // The Stop may come sooner after the start than a double-click's second click would.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int doubleClick = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(0);
    QTest::mouseClick(ui(f).PushButton2, Qt::LeftButton);
    hints->setMouseDoubleClickInterval(doubleClick);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 20000);
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{QStringLiteral("Done. Stopped: 2 of 5 files converted.")});
    QCOMPARE(logLines(pids).size(), 4);  // slow5 never started
    for (const QString& pid : logLines(pids)) {
        QVERIFY2(::kill(pid.toInt(), 0) != 0, qPrintable(pid));
    }
    QVERIFY(partFiles(dir.path()).isEmpty());
    for (const QString& row : rows.mid(2)) {
        QVERIFY(!PathExists(aifOf(row)));
    }
    QCOMPARE(ui(f).PushButton2->text(), QStringLiteral("&Start Converting"));
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
    QTRY_COMPARE(ui(f).ProgressBar1->text(), QStringLiteral("Progress Bar"));
}

// A dialog opened during a run does not hold it up: every file converts while it is open, and
// the "Done." box comes once it has closed.
void ConversionStopTest::boxOpenDuringARun() {
    QTemporaryDir dir;
    const QString whole = makeAiff(dir.path(), QStringLiteral("whole.aif"));
    StandInConverter converter(
        QStringLiteral("#!/bin/sh\nsleep 0.2\n'%1' \"$2\" \"$5\"\n").arg(realSox()).toUtf8());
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
    QSignalSpy ended(&f->conversionRun(), &ConversionRun::runEnded);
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
        // The run has ended behind the box; its "Done." would come with the next events.
        QVERIFY(ended.size() == 1 || ended.wait(20000));
        QCoreApplication::processEvents();
        doneWhileOpen = !f.dialogs().messages().isEmpty();
    };
    clickStart(f.form());
    QTest::mouseClick(ui(f).PushButton1, Qt::LeftButton);
    QVERIFY(allConvertedBehindTheBox);
    QVERIFY(!doneWhileOpen);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 20000);
    QCOMPARE(f.dialogs().boxes.size(), 2);
    QCOMPARE(f.dialogs().boxes.last().text, QStringLiteral("Done."));
}

void ConversionStopTest::closingDuringARun_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("onTerm");
    QTest::newRow("converters that end when asked") << QStringList{"a.wav", "b.wav"} << QString();
    QTest::newRow("a converter that ignores the request to end")
        << QStringList{"a.wav"} << QStringLiteral("trap '' TERM");
    QTest::newRow("a commit held up reading its source") << QStringList{"piped.wav"} << QString();
    QTest::newRow("both at once") << QStringList{"piped.wav", "a.wav"}
                                  << QStringLiteral("trap '' TERM");
}

// The program ends soon after its window closes in the middle of a run, whatever its converters
// and commits do: the close ends the converters, killing those that do not end when asked rather
// than waiting for them, gives up the commits it cannot wait for, and removes every unfinished
// result. No converter, no hidden file and no new result is left behind, and the earlier
// results of the same names stay as they were.
void ConversionStopTest::closingDuringARun() {
    QFETCH(QStringList, names);
    QFETCH(QString, onTerm);
    QTemporaryDir dir;
    QTemporaryDir tools;
    const QString pids = tools.filePath(QStringLiteral("pids"));
    const QString closeFile = tools.filePath(QStringLiteral("close"));
    StandInConverter converter(
        stuckConverterScript(pids, makeAiff(tools.path(), QStringLiteral("template.aif")), onTerm));
    QStringList sources;
    QList<QByteArray> earlier;
    for (const QString& name : names) {
        sources << makeWav(dir.path(), name);
        QVERIFY(!writeFile(aifOf(sources.last()), "earlier result of " + name.toUtf8()).isEmpty());
        earlier << fileHash(aifOf(sources.last()));
    }
    // Every file at work at once.
    IsolatedConfig config;
    setParallel(static_cast<int>(names.size()));
    QProcess helper;
    startHelper(
        helper,
        QStringList{QStringLiteral("close-during-run"), closeFile, "2", QString()} + sources,
        config.folder());
    QTRY_VERIFY_WITH_TIMEOUT(
        stuckConvertersInPlace(dir.path(), pids, static_cast<int>(names.size())), 20000);
    QVERIFY(!writeFile(closeFile, {}).isEmpty());
    // The close returned with every converter ended, and then the program ended; the run never
    // got to its "Done." box.
    QCOMPARE(helperOutput(helper), QStringLiteral("closing\nclosed\n"));
    for (const QString& line : logLines(pids)) {
        QVERIFY2(processGone(line.section(QLatin1Char(' '), 0, 0)), qPrintable(line));
    }
    QVERIFY(partFiles(dir.path()).isEmpty());
    for (qsizetype i = 0; i < sources.size(); ++i) {
        QCOMPARE(fileHash(aifOf(sources[i])), earlier[i]);
    }
}

// A converter that ended before the click on "Stop Converting", but whose end the window had
// not yet heard of, finished its file whole: it counts as converted, and its result stays.
void ConversionStopTest::stopCountsAConverterThatHadEnded() {
    QTemporaryDir dir;
    const QString pids = dir.filePath(QStringLiteral("pids"));
    StandInConverter converter(
        QStringLiteral("#!/bin/sh\necho $$ >> '%1'\nexec '%2' \"$2\" \"$5\"\n")
            .arg(pids, realSox())
            .toUtf8());
    FormFixture f;
    setParallel(1);
    chooseBeside(f.form());
    const QString first = makeWav(dir.path(), QStringLiteral("first.wav"));
    const QString second = makeWav(dir.path(), QStringLiteral("second.wav"));
    f->fileList().AppendFileRow(first);
    f->fileList().AppendFileRow(second);
    ui(f).PushButton2->click();
    // Without serving any event: wait for the converter's end and leave it unreaped, so the
    // window has not heard of it.
    siginfo_t ending{};
    QCOMPARE(::waitid(P_ALL, 0, &ending, WEXITED | WNOWAIT), 0);
    QCOMPARE(QString::number(ending.si_pid), logLines(pids).value(0));
    QCOMPARE(ReadProcessStat(logLines(pids).value(0)).state(), QByteArray("Z"));
    QStyleHints* hints = QGuiApplication::styleHints();
    const int doubleClick = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(0);
    ui(f).PushButton2->click();
    hints->setMouseDoubleClickInterval(doubleClick);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 30000);
    QCOMPARE(messageTexts(f.dialogs()),
             QStringList{QStringLiteral("Done. Stopped: 1 of 2 files converted.")});
    verifySameSound(aifOf(first), first);
    QVERIFY(!PathExists(aifOf(second)));
    QCOMPARE(logLines(pids).size(), 1);
}

QTEST_MAIN(ConversionStopTest)
#include "test_conversion_stop.moc"
