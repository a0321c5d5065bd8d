// Files that do not convert: every bad row is listed with its reason, the others convert, and
// no failure costs a source or an earlier result.
#include "support/ConversionTestIncludes.h"

using namespace SoundFiles;

namespace {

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

class ConversionFailuresTest : public QObject {
    Q_OBJECT
private slots:
    void badInputIsReportedAndTheRestConverts();
    void resultChecks_data();
    void resultChecks();
    void fullDisk();
    void converterFailures_data();
    void converterFailures();
    void sourceNoLongerAFile_data();
    void sourceNoLongerAFile();
    void manyFailuresAreCounted();
    void unwritableOutputFolder();
    void outputFolderRemovedDuringTheRun();
};

// Every bad row is listed with sox's own complaint (without sox's path in front) or ours; every
// other row converts, whatever its name; no source is changed or removed.
void ConversionFailuresTest::badInputIsReportedAndTheRestConverts() {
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
    QCOMPARE(
        boxes.first(),
        notConverted({rows.empty + QStringLiteral(": ") + cannotOpen.arg(rows.empty) +
                          QStringLiteral("WAVE: RIFF header not found"),
                      rows.text + QStringLiteral(": ") + cannotOpen.arg(rows.text) +
                          QStringLiteral("WAVE: RIFF header not found"),
                      rows.deleted + QStringLiteral(": no longer a readable file")},
                     listed.size())
                .replace(QStringLiteral("3 failed"), QStringLiteral("3 failed, 1 with warnings")) +
            QStringLiteral("\r\n\r\n1 file was converted with a warning:\r\n") + rows.truncated +
            QStringLiteral(": WARN wav: Premature EOF on .wav input file"));
    for (const QString& path : rows.good) {
        verifySameSound(aifOf(path), path);
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QCOMPARE(fileHash(it.key()), it.value());
    }
    QVERIFY(!PathExists(aifOf(rows.deleted)));
    QVERIFY(partFiles(dir.path()).isEmpty());
}

void ConversionFailuresTest::resultChecks_data() {
    QTest::addColumn<QByteArray>("script");  // %1: a whole AIFF to start from
    QTest::addColumn<bool>("tagged");        // the source has a title to carry over
    QTest::addColumn<QString>("reason");
    const QByteArray copy = "cp '%1' \"$5\"\n";
    QTest::newRow("FAIL said, exit 0")
        << copy +
               "echo \"$0 FAIL sox: \\`$5' error writing output file: No space left on "
               "device\" >&2\nexit 0\n"
        << false << "FAIL sox: `%2' error writing output file: No space left on device";
    QTest::newRow("over 4 GB, the header says less")
        << copy + "truncate -s 4400000000 \"$5\"\n"
        << false << "the result is larger than an AIFF file can describe (4 GB)";
    QTest::newRow("cut short") << copy + "truncate -s 300 \"$5\"\n"
                               << false << "the result is not a whole AIFF file";
    QTest::newRow("frames announced but missing")
        << copy +
               "at=$(grep -boa COMM \"$5\" | head -n 1 | cut -d: -f1)\n"
               "printf '\\177\\377' | dd of=\"$5\" bs=1 seek=$((at + 10)) conv=notrunc "
               "2>/dev/null\n"
        << false << "the result is not a whole AIFF file";
    QTest::newRow("not an AIFF") << QByteArray("echo 'RIFF, not FORM' > \"$5\"\n") << false
                                 << "the result is not an AIFF file";
    QTest::newRow("nothing written")
        << QByteArray("exit 0\n") << false << "the converter made no output file";
    // An AIFF half as long as the source (which has 1,600 sample frames).
    QTest::newRow("fewer sample frames than the source")
        << copy << false << "the result holds 800 of the source's 1,600 sample frames";
    // The real conversion, its sound data then made longer (sparse) up to 16 bytes short of
    // 4 GiB: a whole AIFF file, until the source's title goes into it as an ID3 chunk.
    QTest::newRow("whole, until its tags take it past 4 GB")
        << "'" + QFile::encodeName(realSox()) +
               "' \"$@\" || exit 1\n"
               "size=4294967280\n"
               "at=$(grep -boa SSND \"$5\" | head -n 1 | cut -d: -f1)\n"
               "be32() { printf \"$(printf '\\\\%03o' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) "
               "$(($1 >> 8 & 255)) $(($1 & 255)))\"; }\n"
               "be32 $((size - 8)) | dd of=\"$5\" bs=1 seek=4 conv=notrunc 2>/dev/null\n"
               "be32 $((size - at - 8)) | dd of=\"$5\" bs=1 seek=$((at + 4)) conv=notrunc "
               "2>/dev/null\n"
               "truncate -s $size \"$5\"\n"
        << true << "the result is larger than an AIFF file can describe (4 GB)";
}

// A result counts as converted only when it is a whole AIFF and the converter said no FAIL,
// whatever its exit code. Otherwise the file is listed, its unfinished result is removed, and
// an earlier result of that name stays as it was.
void ConversionFailuresTest::resultChecks() {
    QFETCH(QByteArray, script);
    QFETCH(bool, tagged);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString whole = makeAiff(dir.path(), QStringLiteral("whole.aif"));
    QString source = dir.filePath(QStringLiteral("x.flac"));
    if (tagged) {
        // sox writes a FLAC's comments as its tags.
        QVERIFY(sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                     QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("--comment"),
                     QStringLiteral("TITLE=Take"), source, QStringLiteral("synth"),
                     QStringLiteral("0.2"), QStringLiteral("whitenoise")}));
    } else {
        source = makeWav(dir.path(), QStringLiteral("x.wav"));
    }
    const QString earlier = writeFile(dir.filePath(QStringLiteral("x.aif")), "an earlier result");
    StandInConverter converter("#!/bin/sh\n" + script.replace("%1", QFile::encodeName(whole)));
    FormFixture f;
    chooseBeside(f.form());
    f->fileList().AppendFileRow(source);
    QVERIFY(convert(f.form()));
    const QString box = messageTexts(f.dialogs()).value(0);
    const QString prefix = notConverted({source + QStringLiteral(": ")}, 1);
    QVERIFY2(box.startsWith(prefix), qPrintable(box));
    QString said = box.mid(prefix.size());
    // The converter's message names the result by its own name, not the hidden one it wrote.
    reason = reason.arg(dir.filePath(QStringLiteral("x.aif")));
    QCOMPARE(said, reason);
    QCOMPARE(FileBytes(earlier), QByteArray("an earlier result"));
    QVERIFY(partFiles(dir.path()).isEmpty());
    QCOMPARE(f.dialogs().messages().first().icon, MsgIcon::Warning);
}

// Real sox on a disk that fills up: it says FAIL and exits 0. The file is listed, and neither a
// cut-short result nor an empty one stays behind.
void ConversionFailuresTest::fullDisk() {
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
    QVERIFY2(box.startsWith(notConverted({big + QStringLiteral(": FAIL")}, 2)), qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("No space left on device")), qPrintable(box));
    QVERIFY(!box.contains(Converter::Find()));
    // The small file fits once the big one's unfinished result is gone.
    QCOMPARE(left, QStringList{QStringLiteral("next.aif")});
}

void ConversionFailuresTest::converterFailures_data() {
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
                            << "the converter was ended by a signal (Killed)";
    // The system reaps the converter itself: that it failed cannot be seen, nor that it did
    // not, so even a whole result does not count.
    QTest::newRow("status lost, SIGCHLD ignored")
        << QByteArray("#!/bin/sh\ncp \"$(dirname \"$0\")/whole.aif\" \"$5\"\nexit 1\n") << true
        << "the converter's result could not be read";
}

// A converter that fails in each way the run can see: every row is reported, no source is
// touched, and the run still ends with its "Done." box.
void ConversionFailuresTest::converterFailures() {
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
                 {a + QStringLiteral(": ") + reason, b + QStringLiteral(": ") + reason}, 2)});
    QCOMPARE(f.dialogs().messages().first().icon, MsgIcon::Warning);
    QCOMPARE(fileHash(a), before);
    QVERIFY(!PathExists(aifOf(a)));
    QVERIFY(partFiles(dir.path()).isEmpty());
    QTRY_COMPARE(ui(f).ProgressBar1->text(), QStringLiteral("Progress Bar"));
}

void ConversionFailuresTest::sourceNoLongerAFile_data() {
    QTest::addColumn<QString>("becomes");
    QTest::newRow("a named pipe") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("nothing") << "removed";
}

// A listed file that is no longer a regular file when its turn comes is listed and never handed
// to the converter, so a pipe cannot keep the run waiting for ever.
void ConversionFailuresTest::sourceNoLongerAFile() {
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
    QCOMPARE(
        messageTexts(f.dialogs()),
        QStringList{notConverted({changed + QStringLiteral(": no longer a readable file")}, 2)});
    verifySameSound(aifOf(after), after);
    QVERIFY(!PathExists(aifOf(changed)));
}

// However many files fail, the box names the first few and counts the rest, and its details
// name every one with its reason.
void ConversionFailuresTest::manyFailuresAreCounted() {
    QTemporaryDir dir;
    FormFixture f;
    chooseBeside(f.form());
    for (int i = 1; i <= 23; ++i) {
        f->fileList().AppendFileRow(dir.filePath(QStringLiteral("missing%1.wav").arg(i)));
    }
    QVERIFY(convert(f.form()));
    const ScriptedDialogs::Box box = f.dialogs().messages().value(0);
    QVERIFY(box.text.startsWith(QStringLiteral(
        "Done. 0 of 23 files converted, 23 failed\r\n\r\n23 files were not converted:")));
    QVERIFY(box.text.contains(QStringLiteral("missing5.wav: no longer a readable file")));
    QVERIFY(!box.text.contains(QStringLiteral("missing6.wav")));
    QVERIFY(box.text.endsWith(QStringLiteral("\r\nand 18 more")));
    const QStringList details = box.details.split(QStringLiteral("\r\n"));
    QCOMPARE(details.size(), 24);
    QCOMPARE(details.first(), QStringLiteral("23 files were not converted:"));
    for (int i = 1; i <= 23; ++i) {
        QCOMPARE(details[i],
                 dir.filePath(QStringLiteral("missing%1.wav: no longer a readable file").arg(i)));
    }
}

// Run as an unprivileged user (root writes anywhere): the row whose folder cannot be written
// is reported, the other converts.
void ConversionFailuresTest::unwritableOutputFolder() {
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
                                  QStringLiteral(": Permission denied")},
                                 2)
                            .replace(QLatin1Char('\n'), QLatin1String("\\n")) +
                        QLatin1Char('\n'));
    verifySameSound(aifOf(open), open);
    QVERIFY(!PathExists(aifOf(locked)));
    QCOMPARE(fileHash(locked), lockedBefore);
}

// The output folder goes away while the first file converts: that file and the next are listed
// with that reason, not with what the converter or the file system made of it.
void ConversionFailuresTest::outputFolderRemovedDuringTheRun() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    const QString gate = dir.filePath(QStringLiteral("gate"));
    const QString started = dir.filePath(QStringLiteral("started"));
    StandInConverter converter(QStringLiteral("#!/bin/sh\n"
                                              "touch '%1'\n"
                                              "while [ ! -e '%2' ]; do sleep 0.01; done\n"
                                              "exec '%3' \"$2\" \"$5\"\n")
                                   .arg(started, gate, realSox())
                                   .toUtf8());
    const QString a = makeWav(dir.path(), QStringLiteral("a.wav"));
    const QString b = makeWav(dir.path(), QStringLiteral("b.wav"));
    FormFixture f;
    setParallel(1);
    chooseFolder(f.form(), out);
    f->fileList().AppendFileRow(a);
    f->fileList().AppendFileRow(b);
    clickStart(f.form());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 20000);
    QVERIFY(QDir(out).removeRecursively());
    QVERIFY(QFile(gate).open(QIODevice::WriteOnly));
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 30000);
    const QString gone = QStringLiteral(": the output folder no longer exists");
    QCOMPARE(messageTexts(f.dialogs()), QStringList{notConverted({a + gone, b + gone}, 2)});
    QVERIFY(!PathExists(out));
}

QTEST_MAIN(ConversionFailuresTest)
#include "test_conversion_failures.moc"
