/*
 * Tests how sample-file paths are scrambled into the settings snapshot and back, when the window
 * records the Samples folder's contents, and what the load button PushButton5 does with that
 * record. The scramble functions are checked on every byte and on hand-worked codes; the
 * FormFixture tests then create files under programFolder()/Samples, restart the window so it
 * records them, and read kSnapshot back through recorded(). Loading asks kQuestion each time
 * through the scripted dialogs, adds only record entries that exist as files and are not yet
 * listed, and opens the folder only on Yes.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "common/FileList.h"
#include "intake/SampleFiles.h"
#include "intake/Scramble.h"
#include "settings/Settings.h"
#include "support/FileTree.h"
#include "support/FormFixture.h"

namespace {

// Every load shows this text; tests compare each box against it to prove that no other box came
// up.
const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// Four bytes are enough, since these tests need only that the path exists as a file. A failing
// QVERIFY here returns from this helper only, with the failure already recorded.
void makeFile(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
}

QString recorded() {
    // The snapshot holds scrambled text; an absent value reads as an empty string before it is
    // unscrambled.
    return UnscrambleText(Settings::read(Settings::kSnapshot, QString()), kScrambleKey);
}

}  // namespace

class SamplesTest : public QObject {
    Q_OBJECT
private slots:
    void everyByteComesBack();
    void knownTexts_data();
    void knownTexts();
    void pathsBeyondLatin1ComeBack();
    void recordedAtFirstStartOnly();
    void emptyOrMissingFolderRecordsAgain();
    void loadingAddsEachExistingFileOnceAndAlwaysAsks();
    void yesOpensTheSamplesFolder();
    void garbageRecordAddsNothing();
    void builtSamples();
};

void SamplesTest::everyByteComesBack() {
    QByteArray every;
    // Code 0 is left out by starting at 1; the checks below require that scrambling keeps the
    // length and never produces a NUL byte.
    for (int code = 1; code <= 255; ++code) {
        every.append(static_cast<char>(code));
    }
    const QByteArray key = kScrambleKey.toLatin1();
    const QByteArray scrambled = ScrambleBytes(every, key);
    QCOMPARE(scrambled.size(), every.size());
    QVERIFY(!scrambled.contains('\0'));
    QCOMPARE(UnscrambleBytes(scrambled, key), every);
    // The same through the text form, for every character that is one byte in UTF-8 and
    // every Latin-1 character (two bytes).
    QString text;
    for (char16_t code = 1; code <= 0xFF; ++code) {
        text.append(QChar(code));
    }
    QCOMPARE(UnscrambleText(ScrambleText(text, kScrambleKey), kScrambleKey), text);
}

void SamplesTest::knownTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codes");
    // Worked out by hand: code + key letter ("mirthwax" = 109 105 114 116 104 119 97 120),
    // less 255 above 255.
    QTest::newRow("abc") << "abc" << QByteArray("\xce\xcb\xd5");
    QTest::newRow("key on itself, wrapping the key")
        << "mirthwaxm" << QByteArray("\xda\xd2\xe4\xe8\xd0\xee\xc2\xf0\xda");
    QTest::newRow("/a|") << "/a|" << QByteArray("\x9c\xca\xee");
    // "ÿ" is C3 BF in UTF-8: 195 + 109 = 304 - 255 = 49, 191 + 105 = 296 - 255 = 41.
    QTest::newRow("wraps") << QStringLiteral("ÿ") << QByteArray("1)");
    QTest::newRow("empty") << "" << QByteArray();
}

void SamplesTest::knownTexts() {
    QFETCH(QString, text);
    QFETCH(QByteArray, codes);
    // Each scrambled character must fit in one Latin-1 byte for toLatin1 to match the expected
    // codes, and fromLatin1 on the same codes must unscramble to the original, so both directions
    // are checked against one table.
    QCOMPARE(ScrambleText(text, kScrambleKey).toLatin1(), codes);
    QCOMPARE(UnscrambleText(QString::fromLatin1(codes), kScrambleKey), text);
}

void SamplesTest::pathsBeyondLatin1ComeBack() {
    IsolatedConfig config;
    // The path mixes characters outside Latin-1 with the '|' that separates record entries, yet
    // comes back whole through the settings store.
    const QString path = QStringLiteral("/opt/Tönvale 音/Samples/Ωmega|/x/ü.wav");
    Settings::write(Settings::kSnapshot, ScrambleText(path, kScrambleKey));
    QCOMPARE(recorded(), path);
}

void SamplesTest::recordedAtFirstStartOnly() {
    FormFixture f(false, false);
    const QString samples = f.programFolder() + QStringLiteral("/Samples/");
    QVERIFY(QDir().mkpath(samples));
    // Names are created out of order, with mixed case and a number, to test the order of the
    // record.
    for (const char* name : {"b c.wav", "a10.wav", "A9.wav", "a.wav"}) {
        makeFile(samples + QLatin1String(name));
    }
    // The restart records the folder; the expected order ignores letter case and compares numbers
    // by value, so A9 comes before a10.
    f.restart(false);
    // In the order the file manager shows them.
    QCOMPARE(recorded(),
             samples + "a.wav|" + samples + "A9.wav|" + samples + "a10.wav|" + samples + "b c.wav");

    // A non-empty record is kept: files added later are not recorded.
    makeFile(samples + QStringLiteral("later.wav"));
    f.restart(false);
    // Counting entries split on '|' shows that later.wav did not get into the kept record.
    QCOMPARE(recorded().split(QLatin1Char('|')).size(), 4);
}

void SamplesTest::emptyOrMissingFolderRecordsAgain() {
    FormFixture f(true, false);  // no Samples folder at all
    // With no Samples folder the record is written as an empty string: the "<absent>" default is
    // not returned, so a value exists.
    QCOMPARE(Settings::read(Settings::kSnapshot, QStringLiteral("<absent>")), QString());
    const QString samples = f.programFolder() + QStringLiteral("/Samples/");
    QVERIFY(QDir().mkpath(samples));
    f.restart(false);  // empty folder
    // An empty folder also gives an empty record, and an empty record is not kept, so the next
    // start records again.
    QCOMPARE(Settings::read(Settings::kSnapshot, QStringLiteral("<absent>")), QString());
    makeFile(samples + QStringLiteral("new.wav"));
    f.restart(false);
    QCOMPARE(recorded(), samples + QStringLiteral("new.wav"));
}

void SamplesTest::loadingAddsEachExistingFileOnceAndAlwaysAsks() {
    FormFixture f(false, false);
    const QString samples = f.programFolder() + QStringLiteral("/Samples/");
    QVERIFY(QDir().mkpath(samples));
    for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
        makeFile(samples + QLatin1String(name));
    }
    // restart() with its default arguments records the three files; two.wav is then deleted so the
    // record names a missing file.
    f.restart();
    QFile::remove(samples + QStringLiteral("two.wav"));
    // A row with the same path in other letter case does not count.
    f->fileList().AppendFileRow(samples + QStringLiteral("ONE.wav"));

    QTest::mouseClick(ui(f).PushButton5, Qt::LeftButton);
    QVERIFY(f.waitForIntake());
    // mid(1) drops the first row, the hand-added ONE.wav, leaving what the click added; sorting
    // makes the check independent of the order of adding.
    QStringList added = rowPaths(f.form().fileList()).mid(1);
    added.sort();
    QCOMPARE(added, (QStringList{samples + "one.wav", samples + "three.wav"}));
    QTest::mouseClick(ui(f).PushButton5, Qt::LeftButton);
    QVERIFY(f.waitForIntake());
    // A second load finds both files already listed and adds nothing, yet still asks, which is why
    // two boxes are counted below.
    QCOMPARE(f->fileList().rowCount(), 3);

    const auto boxes = f.dialogs().messages();
    QCOMPARE(boxes.size(), 2);
    for (const auto& box : boxes) {
        QCOMPARE(box.text, kQuestion);
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QCOMPARE(box.icon, MsgIcon::None);
        QCOMPARE(box.caption, QStringLiteral("Tonvale"));
    }
    QVERIFY(f.dialogs().openedUrls.isEmpty());  // answered No
}

void SamplesTest::yesOpensTheSamplesFolder() {
    FormFixture f;
    f.dialogs().messageAnswers.enqueue(MsgResult::Yes);
    QTest::mouseClick(ui(f).PushButton5, Qt::LeftButton);
    QVERIFY(f.waitForIntake());
    QCOMPARE(f->fileList().rowCount(), 0);  // nothing recorded, yet the question comes
    // Yes opens the Samples folder as a local-file URL, trailing slash kept.
    QCOMPARE(f.dialogs().openedUrls,
             QList<QUrl>{QUrl::fromLocalFile(f.programFolder() + QStringLiteral("/Samples/"))});

    // A desktop that cannot open it is told, not passed over.
    f.dialogs().desktopOpens = false;
    f.dialogs().messageAnswers.enqueue(MsgResult::Yes);
    QTest::mouseClick(ui(f).PushButton5, Qt::LeftButton);
    QVERIFY(f.waitForIntake());
    // Three boxes in all: the two questions and the notice that the folder could not be opened.
    QCOMPARE(f.dialogs().messages().size(), 3);
    QVERIFY(f.dialogs().messages().last().text.contains(QStringLiteral("could not be opened")));
}

void SamplesTest::garbageRecordAddsNothing() {
    FormFixture f;
    const QString existing = f.programFolder() + QStringLiteral("/real.wav");
    makeFile(existing);
    // Hand-edited values: plain text, a folder, a path with a NUL that would cut it short,
    // and one real file among them.
    for (const QString& garbage :
         {QStringLiteral("this is not scrambled at all"),
          ScrambleText(QStringLiteral("/|/tmp|") + existing + QChar(0) + QStringLiteral("x"),
                       kScrambleKey),
          QStringLiteral("ĀĒ Ω \x01\x7f")}) {
        // Each value is written and then loaded in turn; none may add a row or bring up an error
        // box.
        Settings::write(Settings::kSnapshot, garbage);
        QTest::mouseClick(ui(f).PushButton5, Qt::LeftButton);
        QVERIFY(f.waitForIntake());
    }
    QCOMPARE(f->fileList().rowCount(), 0);
    // Only entries naming an existing file are added: "junk" is passed over and the real file
    // comes through, so entries are checked one by one.
    Settings::write(Settings::kSnapshot,
                    ScrambleText(QStringLiteral("junk|") + existing, kScrambleKey));
    QTest::mouseClick(ui(f).PushButton5, Qt::LeftButton);
    QVERIFY(f.waitForIntake());
    QCOMPARE(rowPaths(f.form().fileList()), QStringList{existing});
    for (const auto& box : f.dialogs().messages()) {
        QCOMPARE(box.text, kQuestion);  // no error box on the way
    }
}

void SamplesTest::builtSamples() {
    // The build puts our own example files beside the program, in several formats.
    const QDir samples(QStringLiteral(TONVALE_BUILT_SAMPLES));
    // Only .wav files count; at least four are needed for the four formats checked below.
    const QStringList names = samples.entryList({QStringLiteral("*.wav")}, QDir::Files);
    QVERIFY2(names.size() >= 4, qPrintable(samples.path()));
    QSet<QString> formats;
    for (const QString& name : names) {
        QString info;
        const QString file = samples.filePath(name);
        QString rate, channels, bits;
        QCOMPARE(runShell(QStringLiteral("soxi -r '%1'").arg(file), &rate), 0);
        QCOMPARE(runShell(QStringLiteral("soxi -c '%1'").arg(file), &channels), 0);
        QCOMPARE(runShell(QStringLiteral("soxi -b '%1'").arg(file), &bits), 0);
        // Each file becomes "rate channels bits" from soxi's -r, -c and -b output, each call
        // having to exit with 0, and the set is then searched for the four expected formats.
        info = rate.trimmed() + ' ' + channels.trimmed() + ' ' + bits.trimmed();
        formats.insert(info.trimmed());
    }
    QVERIFY2(formats.contains(QStringLiteral("44100 1 16")),
             qPrintable(formats.values().join(',')));
    QVERIFY(formats.contains(QStringLiteral("48000 2 24")));
    QVERIFY(formats.contains(QStringLiteral("44100 2 16")));
    QVERIFY(formats.contains(QStringLiteral("48000 1 24")));
}

QTEST_MAIN(SamplesTest)
#include "test_samples.moc"
