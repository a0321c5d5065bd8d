// How a converted result is judged, with the real sox and the commit a run makes: an AIFF file
// whose FORM size is off by the pad byte after odd-sized sound counts, and takes its place with
// the right size; a cut one does not; a source whose sound chunks say something else than the
// bytes they hold is never converted in silence.
#include <sndfile.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cmath>

#include "conversion/Converter.h"
#include "conversion/ResultCommit.h"
#include "conversion/TemporaryResult.h"
#include "support/SoundFiles.h"
#include "support/TagBytes.h"

namespace {

using TagBytes::Le16;
using TagBytes::Le32;

// Integer PCM sound: a sine, frames x channels samples of bits each (8-bit unsigned).
QByteArray pcm(int channels, int bits, int frames) {
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const double value = std::sin(2 * M_PI * 440 * i / 44100.0) * 0.5;
        for (int c = 0; c < channels; ++c) {
            const qint32 sample = static_cast<qint32>(value * ((1 << (bits - 1)) - 1));
            if (bits == 8) {
                data += char(sample + 128);
            } else {
                const qint32 little = qToLittleEndian(sample);
                data += QByteArray(reinterpret_cast<const char*>(&little), bits / 8);
            }
        }
    }
    return data;
}

QByteArray fmtChunk(int channels, int bits) {
    const int block = channels * bits / 8;
    return TagBytes::Chunk("fmt ", Le16(1) + Le16(channels) + Le32(44100) + Le32(44100 * block) +
                                       Le16(block) + Le16(bits));
}

// A WAV of the chunks given after "WAVE".
QString writeWav(const QString& path, const QByteArray& chunks) {
    QFile file(path);
    const QByteArray bytes = "RIFF" + Le32(chunks.size() + 4) + "WAVE" + chunks;
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

// The chunks after "WAVE" of a second of IMA ADPCM sound made by sox, its data chunk's size left
// at 0xFFFFFFFF as by a recorder that could not go back to write it; empty when sox cannot.
QByteArray imaAdpcmOfUnknownSize() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("adpcm.wav"));
    if (QProcess::execute(SoundFiles::realSox(),
                          {QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("-r"),
                           QStringLiteral("44100"), QStringLiteral("-e"),
                           QStringLiteral("ima-adpcm"), path, QStringLiteral("synth"),
                           QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")}) !=
        0) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray chunks = file.readAll().mid(12);
    const qsizetype data = chunks.indexOf("data");
    if (data < 0 ||
        data + 8 + qFromLittleEndian<quint32>(chunks.constData() + data + 4) != chunks.size()) {
        return {};
    }
    chunks.replace(data + 4, 4, Le32(0xFFFFFFFF));
    return chunks;
}

struct Converted {
    CommitOutcome outcome;
    QString setupProblem;
};

// Converts with the real sox, lets change alter the converter's result, and commits it as a run
// does.
Converted convertAndCommit(const QString& source, const QString& aiff,
                           const std::function<void(const QString&)>& change = {}) {
    TemporaryResult result;
    if (!result.create(aiff).isEmpty()) {
        return {{}, QStringLiteral("no temporary result")};
    }
    QStringList command = Converter::CommandLine(SoundFiles::realSox(), source, result.path());
    const QString program = command.takeFirst();
    if (QProcess::execute(program, command) != 0) {
        return {{}, QStringLiteral("sox failed")};
    }
    if (change) {
        change(result.path());
    }
    CommitClaim claim;
    return {CommitResult(result, source, claim), {}};
}

qint64 framesOf(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        return -1;
    }
    sf_close(file);
    return info.frames;
}

quint32 formSize(const QByteArray& aiff) {
    return qFromBigEndian<quint32>(aiff.constData() + 4);
}

}  // namespace

class ConversionChecksTest : public QObject {
    Q_OBJECT
private slots:
    void aiffCheck_data();
    void aiffCheck();
    void soundChunks_data();
    void soundChunks();
};

void ConversionChecksTest::aiffCheck_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("change");  // "", "cut N", "drop pad" (the FORM size keeps it)
    QTest::addColumn<QString>("failure");
    const QString notWhole = QStringLiteral("the result is not a whole AIFF file");
    QTest::newRow("8-bit mono, odd count") << 1 << 8 << 44101 << ""
                                           << "";
    QTest::newRow("8-bit mono, another odd count") << 1 << 8 << 167 << ""
                                                   << "";
    QTest::newRow("8-bit mono, even count") << 1 << 8 << 44100 << ""
                                            << "";
    QTest::newRow("24-bit mono, odd count") << 1 << 24 << 44101 << ""
                                            << "";
    QTest::newRow("24-bit mono, another odd count") << 1 << 24 << 167 << ""
                                                    << "";
    QTest::newRow("16-bit stereo, odd count") << 2 << 16 << 44101 << ""
                                              << "";
    QTest::newRow("8-bit stereo, odd count") << 2 << 8 << 44101 << ""
                                             << "";
    QTest::newRow("8-bit mono, odd count, pad byte missing, FORM size counts it")
        << 1 << 8 << 44101 << "drop pad"
        << "";
    QTest::newRow("8-bit mono, odd count, cut by 2 bytes")
        << 1 << 8 << 44101 << "cut 2" << notWhole;
    QTest::newRow("24-bit mono, odd count, cut by 3 bytes")
        << 1 << 24 << 44101 << "cut 3" << notWhole;
    QTest::newRow("16-bit stereo, cut by 1 byte") << 2 << 16 << 44100 << "cut 1" << notWhole;
    QTest::newRow("16-bit stereo, cut by 1000 bytes") << 2 << 16 << 44100 << "cut 1000" << notWhole;
}

// Each result that counts holds every frame and a FORM size that is its length less 8; each cut
// one fails and leaves nothing behind.
void ConversionChecksTest::aiffCheck() {
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(int, frames);
    QFETCH(QString, change);
    QFETCH(QString, failure);
    QTemporaryDir folder;
    const QString source =
        writeWav(folder.filePath(QStringLiteral("source.wav")),
                 fmtChunk(channels, bits) + TagBytes::Chunk("data", pcm(channels, bits, frames)));
    QVERIFY(!source.isEmpty());
    const QString aiff = folder.filePath(QStringLiteral("source.aif"));
    bool padWasOff = false;
    const Converted converted = convertAndCommit(source, aiff, [&](const QString& path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        padWasOff = formSize(bytes) + 8 != bytes.size();
        if (change == QLatin1String("drop pad")) {
            // As a writer that counts the pad byte but leaves it out.
            QVERIFY(bytes.size() % 2 == 0);
            QVERIFY(file.resize(bytes.size() - 1));
            const quint32 form = qToBigEndian(static_cast<quint32>(bytes.size() - 8));
            QVERIFY(file.seek(4));
            QVERIFY(file.write(reinterpret_cast<const char*>(&form), 4) == 4);
        } else if (change.startsWith(QLatin1String("cut "))) {
            QVERIFY(file.resize(bytes.size() - change.mid(4).toInt()));
        }
    });
    QCOMPARE(converted.setupProblem, QString());
    QCOMPARE(converted.outcome.failure, failure);
    if (!failure.isEmpty()) {
        QVERIFY(!QFile::exists(aiff));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        return;
    }
    QCOMPARE(converted.outcome.warnings, QStringList());
    const QByteArray result = [&] {
        QFile file(aiff);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QCOMPARE(qint64(formSize(result)) + 8, result.size());
    QCOMPARE(framesOf(aiff), qint64(frames));
    if (channels == 1 && bits == 8 && frames % 2 && change.isEmpty()) {
        QVERIFY2(padWasOff,
                 "sox wrote a FORM size that counts its pad byte: this row tests "
                 "nothing more");
    }
}

void ConversionChecksTest::soundChunks_data() {
    QTest::addColumn<QByteArray>("chunks");  // after "WAVE"
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<qint64>("frames");  // of the result; negative: at least that many
    const QByteArray fmt = fmtChunk(2, 16);
    const QByteArray second = pcm(2, 16, 44100);
    QTest::newRow("one of each") << fmt + TagBytes::Chunk("data", second) << QStringList{}
                                 << qint64(44100);
    QTest::newRow("two data chunks")
        << fmt + TagBytes::Chunk("data", pcm(2, 16, 10000)) +
               TagBytes::Chunk("data", pcm(2, 16, 34100))
        << QStringList{"it holds 2 sound (data) chunks: only the first was converted",
                       "its length could not be checked: ..."}
        << qint64(10000);
    QTest::newRow("two fmt chunks")
        << fmt + fmtChunk(1, 8) + TagBytes::Chunk("data", second)
        << QStringList{"it holds 2 format (fmt) chunks: the first was used",
                       "its length could not be checked: ..."}
        << qint64(44100);
    QTest::newRow("a data chunk of 0 bytes with a second of sound after it")
        << fmt + "data" + Le32(0) + second
        << QStringList{"its header says 0 bytes of sound but 176,400 follow"} << qint64(0);
    // As a recorder that could not go back to write the size leaves it.
    QTest::newRow("a data chunk of unknown size (0xFFFFFFFF) with a LIST chunk after the sound")
        << fmt + "data" + Le32(0xFFFFFFFF) + second +
               TagBytes::InfoChunk({{"INAM", "Field Take"}, {"ISFT", "Recorder 2.1"}})
        << QStringList{} << qint64(44100);
    // 8-bit mono sound of an odd size, its pad byte left out by its writer, tags after it.
    QTest::newRow("odd-sized sound without its pad byte, then a LIST chunk")
        << fmtChunk(1, 8) + "data" + Le32(4001) + pcm(1, 8, 4001) +
               TagBytes::InfoChunk({{"INAM", "No Pad"}})
        << QStringList{} << qint64(4001);
    QByteArray cutInfo = TagBytes::InfoChunk({{"INAM", "Cut Title"}, {"IART", "Cut Artist"}});
    cutInfo.chop(8);
    QTest::newRow("a chunk after the sound that is itself cut short")
        << fmt + TagBytes::Chunk("data", second) + cutInfo
        << QStringList{"its tags could not be carried over: its LIST/INFO chunk is cut short"}
        << qint64(44100);
    // Compressed sound: a block holds many frames, so the sound cannot be counted from its bytes.
    QTest::newRow("IMA ADPCM of unknown size (0xFFFFFFFF) with a LIST chunk after the sound")
        << imaAdpcmOfUnknownSize() + TagBytes::InfoChunk({{"INAM", "Field Take"}})
        << QStringList{"its header does not say how long its sound is, and the chunks after the "
                       "sound may be in the result as sound"}
        << qint64(-44100);
}

// A source whose sound chunks contradict each other or the bytes they hold converts with a
// warning for each contradiction, never in silence.
void ConversionChecksTest::soundChunks() {
    QFETCH(QByteArray, chunks);
    QFETCH(QStringList, warnings);
    QFETCH(qint64, frames);
    QTemporaryDir folder;
    const QString source = writeWav(folder.filePath(QStringLiteral("source.wav")), chunks);
    QVERIFY(!source.isEmpty());
    const QString aiff = folder.filePath(QStringLiteral("source.aif"));
    const Converted converted = convertAndCommit(source, aiff);
    QCOMPARE(converted.setupProblem, QString());
    QCOMPARE(converted.outcome.failure, QString());
    QStringList said = converted.outcome.warnings;
    // The sound library's own reason is its own.
    const QString unchecked = QStringLiteral("its length could not be checked: ");
    for (QString& line : said) {
        if (line.startsWith(unchecked)) {
            line = unchecked + QStringLiteral("...");
        }
    }
    QCOMPARE(said, warnings);
    if (frames < 0) {
        // Not cut to what its bytes would give: all of the sound, and perhaps more.
        QVERIFY2(framesOf(aiff) >= -frames, qPrintable(QString::number(framesOf(aiff))));
    } else {
        QCOMPARE(framesOf(aiff), frames);
    }
}

QTEST_GUILESS_MAIN(ConversionChecksTest)
#include "test_conversion_checks.moc"
