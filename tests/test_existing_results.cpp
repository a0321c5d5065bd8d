// "If a result exists:": a file already in a result's place is replaced, kept, or kept unless
// its source is newer, in the window and on the command line alike; a kept row starts nothing.
#include <sys/stat.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>

#include "support/ConversionTestIncludes.h"
#include "support/TestEnvironment.h"

using namespace SoundFiles;

namespace {

// What the result's place held before the run.
enum class Before { Nothing, OlderFile, NewerFile, Folder, LinkToOlderFile };
// What it holds after.
enum class After { Converted, Kept, Folder };

const QByteArray kEarlier = "an earlier result, edited in a player";
const QByteArray kLinked = "a result elsewhere that a link leads to";

// Sets a path's modification time (a link's target's, for a link) seconds away from the file's.
bool shiftTime(const QString& path, const QString& from, int seconds) {
    struct stat status {};
    if (::stat(nativePath(from).constData(), &status) != 0) {
        return false;
    }
    struct timespec times[2] = {status.st_mtim, status.st_mtim};
    times[0].tv_sec += seconds;
    times[1].tv_sec += seconds;
    return ::utimensat(AT_FDCWD, nativePath(path).constData(), times, 0) == 0;
}

// The source "music/take.wav", the output folder "out", and whatever `before` puts in the place
// of "out/take.aif" ("elsewhere/take.aif" is a link's target).
struct Layout {
    explicit Layout(const QString& top)
        : source(top + QStringLiteral("/music/take.wav")),
          out(top + QStringLiteral("/out")),
          result(out + QStringLiteral("/take.aif")),
          linked(top + QStringLiteral("/elsewhere/take.aif")) {}

    bool make(Before before) const {
        QDir top(FolderOfPath(out));
        if (!top.mkpath(QStringLiteral("music")) || !top.mkpath(QStringLiteral("out")) ||
            !top.mkpath(QStringLiteral("elsewhere")) ||
            makeWav(FolderOfPath(source), QStringLiteral("take.wav"), 0.05).isEmpty()) {
            return false;
        }
        switch (before) {
            case Before::Nothing:
                return true;
            case Before::OlderFile:
                return !writeFile(result, kEarlier).isEmpty() && shiftTime(result, source, -100);
            case Before::NewerFile:
                return !writeFile(result, kEarlier).isEmpty() && shiftTime(result, source, 100);
            case Before::Folder:
                return QDir().mkpath(result);
            case Before::LinkToOlderFile:
                return !writeFile(linked, kLinked).isEmpty() && shiftTime(linked, source, -100) &&
                       QFile::link(linked, result);
        }
        return false;
    }

    // The result's place holds what `after` says, and the link's target is untouched.
    void verify(After after, Before before) const {
        QCOMPARE(FileBytes(linked), before == Before::LinkToOlderFile ? kLinked : QByteArray());
        const QFileInfo info(result);
        switch (after) {
            case After::Converted:
                QVERIFY(!info.isSymLink());
                QVERIFY(FileBytes(result).startsWith("FORM"));
                break;
            case After::Kept:
                QCOMPARE(info.isSymLink(), before == Before::LinkToOlderFile);
                QCOMPARE(FileBytes(result), before == Before::LinkToOlderFile ? kLinked : kEarlier);
                break;
            case After::Folder:
                QVERIFY(info.isDir() && !info.isSymLink());
                break;
        }
        QVERIFY(partFiles(out).isEmpty());
    }

    QString source, out, result, linked;
};

// A stand-in that logs each source it is given, then lets the real sox convert it.
QByteArray LoggingConverter(const QString& log) {
    return QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$2\" >> '%1'\nexec '%2' \"$2\" \"$5\"\n")
        .arg(log, realSox())
        .toUtf8();
}

// How a command-line run ended: its exit status and the last line of its standard error.
struct Ended {
    int status = -1;
    QString lastLine;
};

Ended runCommandLine(const QStringList& arguments, const QString& configFolder) {
    QProcess process;
    startProgram(process, QStringLiteral(TONVALE_PROGRAM), arguments, configFolder);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return {process.exitCode(), lines.isEmpty() ? QString() : lines.last()};
}

struct timespec modifiedAt(const QString& path) {
    struct stat status {};
    ::stat(nativePath(path).constData(), &status);
    return status.st_mtim;
}

}  // namespace

Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(After)
Q_DECLARE_METATYPE(ExistingResults)

class ExistingResultsTest : public QObject {
    Q_OBJECT
private slots:
    void whatIsThereDecides_data();
    void whatIsThereDecides();
    void keptRowsStartNothing();
    void aResultOfTheSameRunIsNotKept();
    void dropDownByKeyboardAndStored();
    void unreadableStoredValue();
};

void ExistingResultsTest::whatIsThereDecides_data() {
    QTest::addColumn<ExistingResults>("existing");
    QTest::addColumn<Before>("before");
    QTest::addColumn<After>("after");

    const struct {
        const char* name;
        Before before;
        After replace, keep, newer;
    } cases[] = {
        {"no result", Before::Nothing, After::Converted, After::Converted, After::Converted},
        {"older result", Before::OlderFile, After::Converted, After::Kept, After::Converted},
        {"newer result", Before::NewerFile, After::Converted, After::Kept, After::Kept},
        {"a folder", Before::Folder, After::Folder, After::Folder, After::Folder},
        // A new result replaces the link itself; what it leads to is never written.
        {"a link to an older file", Before::LinkToOlderFile, After::Converted, After::Kept,
         After::Converted},
    };
    for (const auto& c : cases) {
        QTest::addRow("replace, %s", c.name) << ExistingResults::Replace << c.before << c.replace;
        QTest::addRow("keep, %s", c.name) << ExistingResults::Keep << c.before << c.keep;
        QTest::addRow("newer, %s", c.name) << ExistingResults::Newer << c.before << c.newer;
    }
}

// The window's box and the command line's last line say what became of the row, the result's
// place holds what they say, and only a converted row started a converter.
void ExistingResultsTest::whatIsThereDecides() {
    QFETCH(ExistingResults, existing);
    QFETCH(Before, before);
    QFETCH(After, after);
    const QString reason = QStringLiteral("a folder has the result's name: ");

    QTemporaryDir window;
    const Layout inWindow(window.path());
    QVERIFY(inWindow.make(before));
    const QString log = window.filePath(QStringLiteral("log"));
    StandInConverter converter(LoggingConverter(log));
    {
        FormFixture f;
        f->fileList().AppendFileRow(inWindow.source, QString());
        chooseFolder(f.form(), inWindow.out);
        ui(f).Combo1->setCurrentIndex(static_cast<int>(existing));
        QVERIFY(convert(f.form()));
        const ScriptedDialogs::Box box = f.dialogs().messages().last();
        switch (after) {
            case After::Converted:
                QCOMPARE(box.text, QStringLiteral("Done."));
                break;
            case After::Kept:
                QCOMPARE(box.text,
                         QStringLiteral("Done. 0 of 1 files converted, 1 kept (already there)."));
                QCOMPARE(box.icon, MsgIcon::None);
                break;
            case After::Folder:
                QVERIFY2(box.text.startsWith(QStringLiteral("Done. 0 of 1 files converted, 1 "
                                                            "failed\r\n")),
                         qPrintable(box.text));
                QCOMPARE(box.details, QStringLiteral("1 file was not converted:\r\n") +
                                          inWindow.source + QStringLiteral(": ") + reason +
                                          inWindow.result);
                break;
        }
    }
    inWindow.verify(after, before);
    QCOMPARE(logLines(log).size(), after == After::Converted ? 1 : 0);

    QTemporaryDir line;
    const Layout onCommandLine(line.path());
    QVERIFY(onCommandLine.make(before));
    const Ended ended =
        runCommandLine({QStringLiteral("--convert"), QStringLiteral("--existing"), WordOf(existing),
                        QStringLiteral("-o"), onCommandLine.out, onCommandLine.source},
                       line.path());
    switch (after) {
        case After::Converted:
            QCOMPARE(ended.lastLine, QStringLiteral("1 of 1 file converted."));
            QCOMPARE(ended.status, 0);
            break;
        case After::Kept:
            QCOMPARE(ended.lastLine, QStringLiteral("0 of 1 file converted, 1 kept."));
            QCOMPARE(ended.status, 0);
            break;
        case After::Folder:
            QCOMPARE(ended.lastLine, QStringLiteral("0 of 1 file converted."));
            QCOMPARE(ended.status, 1);
            break;
    }
    onCommandLine.verify(after, before);
    QCOMPARE(logLines(log).size(), after == After::Converted ? 2 : 0);
}

// Of a list whose results are partly there, only the others reach the converter, and the kept
// ones make nothing in the output folder, not even for a moment: its own time stays as it was.
void ExistingResultsTest::keptRowsStartNothing() {
    QTemporaryDir dir;
    const QString music = dir.filePath(QStringLiteral("music"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(music) && QDir().mkpath(out));
    QStringList sources;
    for (int i = 1; i <= 6; ++i) {
        sources << makeWav(music, QStringLiteral("take %1.wav").arg(i), 0.05);
    }
    const QString log = dir.filePath(QStringLiteral("log"));
    StandInConverter converter(LoggingConverter(log));
    FormFixture f;
    for (const QString& source : sources) {
        f->fileList().AppendFileRow(source, QString());
    }
    chooseFolder(f.form(), out);
    ui(f).Combo1->setCurrentIndex(static_cast<int>(ExistingResults::Keep));
    QVERIFY(convert(f.form()));
    // Several convert at once: the log's order is theirs.
    QStringList started = logLines(log);
    started.sort();
    QCOMPARE(started, sources);
    QCOMPARE(AifFilesBelow(out).size(), 6);

    // Two new takes join: they alone convert.
    sources << makeWav(music, QStringLiteral("take 7.wav"), 0.05)
            << makeWav(music, QStringLiteral("take 8.wav"), 0.05);
    QFile::remove(log);
    f->fileList().AppendFileRow(sources[6], QString());
    f->fileList().AppendFileRow(sources[7], QString());
    QVERIFY(convert(f.form()));
    started = logLines(log);
    started.sort();
    QCOMPARE(started, sources.mid(6));
    QCOMPARE(f.dialogs().messages().last().text,
             QStringLiteral("Done. 2 of 8 files converted, 6 kept (already there)."));

    // Nothing new: nothing starts, and nothing is made and removed in the folder.
    QFile::remove(log);
    const struct timespec folderTime = modifiedAt(out);
    QVERIFY(convert(f.form()));
    QVERIFY(!QFile::exists(log));
    const struct timespec now = modifiedAt(out);
    QCOMPARE(now.tv_sec, folderTime.tv_sec);
    QCOMPARE(now.tv_nsec, folderTime.tv_nsec);
    QCOMPARE(f.dialogs().messages().last().text,
             QStringLiteral("Done. 0 of 8 files converted, 8 kept (already there)."));
}

// Two rows of one run with one result name: the second is refused as it always was, not kept
// because the first one's result is in its place by the time the second's turn comes.
void ExistingResultsTest::aResultOfTheSameRunIsNotKept() {
    QTemporaryDir dir;
    const QDir top(dir.path());
    QVERIFY(top.mkpath(QStringLiteral("music")) && top.mkpath(QStringLiteral("other")) &&
            top.mkpath(QStringLiteral("out")));
    const QString music = dir.filePath(QStringLiteral("music"));
    const QString first = makeWav(music, QStringLiteral("take.wav"), 0.05);
    const QString between = makeWav(music, QStringLiteral("between.wav"), 0.05);
    const QString second =
        makeWav(dir.filePath(QStringLiteral("other")), QStringLiteral("take.wav"), 0.05);
    const QString result = dir.filePath(QStringLiteral("out/take.aif"));
    // The row between ends only once the first row's result has taken its place.
    StandInConverter converter(
        QStringLiteral("#!/bin/sh\ncase \"$2\" in *between.wav) while [ ! -e '%1' ]; do sleep "
                       "0.01; done;; esac\nexec '%2' \"$2\" \"$5\"\n")
            .arg(result, realSox())
            .toUtf8());
    FormFixture f;
    setParallel(1);
    for (const QString& source : {first, between, second}) {
        f->fileList().AppendFileRow(source, QString());
    }
    chooseFolder(f.form(), dir.filePath(QStringLiteral("out")));
    ui(f).Combo1->setCurrentIndex(static_cast<int>(ExistingResults::Keep));
    QVERIFY(convert(f.form()));
    const ScriptedDialogs::Box box = f.dialogs().messages().last();
    QVERIFY2(box.text.startsWith(QStringLiteral("Done. 2 of 3 files converted, 1 failed\r\n")),
             qPrintable(box.text));
    QCOMPARE(box.details,
             QStringLiteral("1 file was not converted:\r\n") + second +
                 QStringLiteral(": another file of this batch has the same result name: ") + first);
    verifySameSound(result, first);
}

// The drop-down sits below the two options, usable with either, reached by Tab after "Keep
// sub-folders" and by Alt+R; it is stored the moment it changes and back after a restart.
void ExistingResultsTest::dropDownByKeyboardAndStored() {
    FormFixture f;
    QComboBox* combo = ui(f).Combo1;
    QCOMPARE(ui(f).Label1->text(), QStringLiteral("If a &result exists:"));
    QCOMPARE(ui(f).Label1->buddy(), combo);
    QCOMPARE(combo->accessibleName(), QStringLiteral("If a result exists:"));
    // A screen reader hears the caption as the drop-down's label.
    QAccessibleInterface* choice = QAccessible::queryAccessibleInterface(combo);
    QVERIFY(choice);
    const auto labels = choice->relations(QAccessible::Label);
    QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const auto& relation) {
        return relation.first->object() == ui(f).Label1;
    }));
    QCOMPARE(combo->currentText(), QStringLiteral("Replace it"));  // absent: replace
    QVERIFY(combo->geometry().top() > ui(f).Option2->geometry().bottom());
    QCOMPARE(combo->parentWidget(), ui(f).Frame5);

    QApplication::setActiveWindow(&f.form());
    QVERIFY(QTest::qWaitForWindowActive(&f.form()));
    ui(f).Check1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui(f).Check1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), combo);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("Keep it"));
    QCOMPARE(Settings::read(Settings::kExistingResults, QString()), QStringLiteral("keep"));

    // Beside each source, the folder row is greyed out; the drop-down is not.
    QTest::mouseClick(ui(f).Option2, Qt::LeftButton);
    QVERIFY(combo->isEnabled());
    ui(f).ListView1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui(f).ListView1, Qt::Key_R, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), combo);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("Replace it when the source is newer"));
    QCOMPARE(Settings::read(Settings::kExistingResults, QString()), QStringLiteral("newer"));
    QCOMPARE(f->outputChoice().existing, ExistingResults::Newer);

    f.restart();
    QCOMPARE(ui(f).Combo1->currentText(), QStringLiteral("Replace it when the source is newer"));
    QVERIFY(f.dialogs().boxes.isEmpty());
    Settings::write(Settings::kExistingResults, QStringLiteral("Keep"));
    f.restart();
    QCOMPARE(ui(f).Combo1->currentText(), QStringLiteral("Keep it"));
}

// A stored value that is none of the three words says so as the other options do, leaves
// "Replace it", and the rest of the start-up still runs.
void ExistingResultsTest::unreadableStoredValue() {
    FormFixture f(false, false);
    Settings::write(Settings::kExistingResults, QStringLiteral("sometimes"));
    Settings::write(Settings::kOption1, QStringLiteral("False"));
    Settings::write(Settings::kOption2, QStringLiteral("True"));
    f.restart(false);
    const auto boxes = f.dialogs().messages();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Application Error"));
    QVERIFY2(boxes[0].text.startsWith(QStringLiteral(
                 "Type mismatch\r\nin Brisklet2021/08/31.Form1.Form_Load at line 148\r\r")),
             qPrintable(boxes[0].text));
    QCOMPARE(ui(f).Combo1->currentText(), QStringLiteral("Replace it"));
    QVERIFY(!ui(f).Frame1->isEnabled());
    // Nothing is written back until the user chooses.
    QCOMPARE(Settings::read(Settings::kExistingResults), QStringLiteral("sometimes"));
}

QTEST_MAIN(ExistingResultsTest)
#include "test_existing_results.moc"
