// What a result keeps of its source's cue points and sampler loops: a MARK chunk with a marker
// per cue point, an INST chunk with the note and the loops between markers of their own, and a
// warning for what AIFF has no place for. The sound stays as the converter wrote it.
#include <sndfile.h>
#include <taglib/aifffile.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <memory>

#include "conversion/Converter.h"
#include "conversion/ResultCommit.h"
#include "conversion/TemporaryResult.h"
#include "support/SoundFiles.h"
#include "support/TagBytes.h"

namespace {

using TagBytes::Chunk;
using TagBytes::Le16;
using TagBytes::Le32;

// Every source is one second long at this rate, so it is both the sample rate handed to sox and
// the number of frames each channel holds.
constexpr int kFrames = 44100;

// "frame:label" per cue point: a "cue " chunk, and a LIST/adtl chunk for the labels.
QByteArray cueChunks(const QStringList& cues) {
    // The cue chunk opens with its point count. Each point, as WAV defines it, follows: id,
    // position, the "data" chunk id, chunk start, block start and sample offset. The frame goes in
    // both position and sample offset.
    QByteArray points = Le32(cues.size());
    QByteArray labels = "adtl";
    for (int i = 0; i < cues.size(); ++i) {
        const qint64 frame = cues[i].section(QLatin1Char(':'), 0, 0).toLongLong();
        const QByteArray label = cues[i].section(QLatin1Char(':'), 1).toUtf8();
        points += Le32(i + 1) + Le32(frame) + "data" + Le32(0) + Le32(0) + Le32(frame);
        // A cue written as "1000:" gets no labl entry, so the result must fall back to a default
        // name such as "Marker 1".
        if (!label.isEmpty()) {
            labels += Chunk("labl", Le32(i + 1) + label + '\0');
        }
    }
    // With no labels, labels still holds only the four bytes "adtl", so no LIST chunk is written
    // rather than an empty one.
    return Chunk("cue ", points) + (labels.size() > 4 ? Chunk("LIST", labels) : QByteArray());
}

// A "smpl" chunk with "type:first:last" per loop (0 forward, 1 ping-pong, 2 backward), the last
// frame included as a WAV states it.
QByteArray samplerChunk(int unityNote, quint32 pitchFraction, const QStringList& loops) {
    // These are the smpl header fields in WAV order: manufacturer, product, sample period in
    // nanoseconds (1000000000 / 44100 = 22675), unity note, pitch fraction, SMPTE format, SMPTE
    // offset, loop count and sampler data size. A pitch fraction of 0x40000000 is a quarter of a
    // semitone, which is 25 cents.
    QByteArray data = Le32(0) + Le32(0) + Le32(1000000000 / kFrames) + Le32(unityNote) +
                      Le32(pitchFraction) + Le32(0) + Le32(0) + Le32(loops.size()) + Le32(0);
    for (int i = 0; i < loops.size(); ++i) {
        const QStringList fields = loops[i].split(QLatin1Char(':'));
        // Each loop is cue id, type, start, end, fraction and play count. For "0:4410:39999", the
        // end 39999 is the last frame played. The AIFF end marker is expected at 40000 because it
        // lies one frame past the loop.
        data += Le32(i + 1) + Le32(fields[0].toInt()) + Le32(fields[1].toLongLong()) +
                Le32(fields[2].toLongLong()) + Le32(0) + Le32(0);
    }
    return Chunk("smpl", data);
}

// A broadcast WAV's "bext" chunk: a description, an originator and a time reference.
QByteArray broadcastChunk() {
    // 602 bytes is the fixed part of a bext chunk. The description sits at 0, the originator at
    // 256, the low word of the time reference at 338 and the version at 346.
    QByteArray data(602, '\0');
    data.replace(0, 9, "Gull take");
    data.replace(256, 8, "Recorder");
    data.replace(338, 4, Le32(48000 * 3600));
    data.replace(346, 2, Le16(1));
    return Chunk("bext", data);
}

// A one-second stereo WAV from sox in the given sample format, with the chunks after its sound.
QString makeSource(const QString& folder, const QString& format, const QByteArray& chunks) {
    const QString wav = folder + QStringLiteral("/source.wav");
    QStringList encoding;
    if (format == QLatin1String("float")) {
        encoding = {QStringLiteral("-e"), QStringLiteral("floating-point"), QStringLiteral("-b"),
                    QStringLiteral("32")};
    } else {
        // For integer formats, the row's format text is the bit depth itself, such as "16".
        encoding = {QStringLiteral("-b"), format};
    }
    if (!SoundFiles::sox(QStringList{QStringLiteral("-n"), QStringLiteral("-r"),
                                     QString::number(kFrames), QStringLiteral("-c"),
                                     QStringLiteral("2")} +
                         encoding +
                         QStringList{wav, QStringLiteral("synth"), QStringLiteral("1"),
                                     QStringLiteral("sine"), QStringLiteral("440")})) {
        return {};
    }
    QFile file(wav);
    if (!file.open(QIODevice::ReadWrite)) {
        return {};
    }
    QByteArray bytes = file.readAll() + chunks;
    // Appending chunks grows the file, so the RIFF size at offset 4 is rewritten as the whole
    // length minus the 8 bytes of the "RIFF" tag and the size field.
    bytes.replace(4, 4, Le32(bytes.size() - 8));
    // readAll left the position at the end, so the write would append without this seek; instead
    // it overwrites the file from its start.
    file.seek(0);
    file.write(bytes);
    return wav;
}

// TagLib reaches a file's chunks only from a subclass.
class AiffChunkReader : public TagLib::RIFF::AIFF::File {
public:
    using TagLib::RIFF::AIFF::File::File;
    // Returns the data of the first chunk with the given name, or an empty array when there is
    // none.
    QByteArray data(const char* name) {
        for (unsigned int i = 0; i < chunkCount(); ++i) {
            if (chunkName(i) == name) {
                const TagLib::ByteVector bytes = chunkData(i);
                return QByteArray(bytes.data(), bytes.size());
            }
        }
        return {};
    }
};

// The MARK chunk as "id frame name" lines.
QStringList markers(const QString& aiff) {
    // The false skips reading audio properties; only the raw chunks are wanted.
    AiffChunkReader file(QFile::encodeName(aiff).constData(), false);
    const QByteArray mark = file.data("MARK");
    if (mark.isEmpty()) {
        return {QStringLiteral("(no MARK)")};
    }
    QStringList found;
    const auto* bytes = reinterpret_cast<const uchar*>(mark.constData());
    // The first two bytes are the big-endian marker count, so the markers start at 2.
    qsizetype at = 2;
    for (int i = 0; i < qFromBigEndian<quint16>(bytes); ++i) {
        // Each marker holds a 2-byte id, a 4-byte position, then a Pascal string (a count byte and
        // the text).
        const int length = bytes[at + 6];
        found << QStringLiteral("%1 %2 %3")
                     .arg(qFromBigEndian<qint16>(bytes + at))
                     .arg(qFromBigEndian<quint32>(bytes + at + 2))
                     .arg(QString::fromUtf8(mark.mid(at + 7, length)));
        // The count byte plus the text is padded to an even size. "Gull" has length 4, so 1 + 4 is
        // odd and a pad byte is added: the step is 7 + 4 + 1 = 12.
        at += 7 + length + (length % 2 == 0 ? 1 : 0);
    }
    return found;
}

// Deleter so the unique_ptr closes the libsndfile handle on every return path.
struct CloseSound {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

std::unique_ptr<SNDFILE, CloseSound> openSound(const QString& path) {
    // libsndfile requires info zeroed when opening for reading.
    SF_INFO info{};
    return std::unique_ptr<SNDFILE, CloseSound>(
        sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
}

// The instrument as libsndfile reads it from the AIFF: "note N detune D keys L-H velocity L-H
// gain G", then "mode first end" per loop. libsndfile 1.2 reads a ping-pong loop as a forward one,
// so the play mode comes from the INST chunk itself.
QStringList instrument(const QString& aiff) {
    const auto file = openSound(aiff);
    SF_INSTRUMENT inst{};
    // A file without an INST chunk reads as "(no INST)" rather than failing the comparison on
    // garbage.
    if (!file || sf_command(file.get(), SFC_GET_INSTRUMENT, &inst, sizeof(inst)) != SF_TRUE) {
        return {QStringLiteral("(no INST)")};
    }
    QStringList found{QStringLiteral("note %1 detune %2 keys %3-%4 velocity %5-%6 gain %7")
                          .arg(int(inst.basenote))
                          .arg(int(inst.detune))
                          .arg(int(inst.key_lo))
                          .arg(int(inst.key_hi))
                          .arg(int(inst.velocity_lo))
                          .arg(int(inst.velocity_hi))
                          .arg(inst.gain)};
    const QByteArray chunk =
        AiffChunkReader(QFile::encodeName(aiff).constData(), false).data("INST");
    for (int i = 0; i < inst.loop_count; ++i) {
        // The INST chunk has eight bytes of note, detune, key range, velocity range and gain.
        // After them come the sustain and release loops, six bytes each, and each loop starts with
        // its play mode.
        const auto* playMode = reinterpret_cast<const uchar*>(chunk.constData()) + 8 + 6 * i;
        // 20 bytes is a complete INST chunk (8 + 2 × 6). A shorter one gives mode -1, which prints
        // as "mode -1".
        const int mode = chunk.size() >= 20 ? qFromBigEndian<qint16>(playMode) : -1;
        found << QStringLiteral("%1 %2 %3")
                     .arg(mode == 1   ? QStringLiteral("forward")
                          : mode == 2 ? QStringLiteral("ping-pong")
                                      : QStringLiteral("mode %1").arg(mode))
                     .arg(inst.loops[i].start)
                     .arg(inst.loops[i].end);
    }
    return found;
}

// Every sample of a file as integers (one frame more than the sources hold is asked for, so a
// longer result shows).
QList<int> sound(const QString& path) {
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, CloseSound> file(
        sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
    if (!file || info.channels < 1) {
        return {};
    }
    // One frame past the source length is asked for, so a result one frame longer comes back with
    // 44101 frames and fails the size check.
    QList<int> samples((kFrames + 1) * info.channels);
    const sf_count_t read = sf_readf_int(file.get(), samples.data(), kFrames + 1);
    // sf_readf_int may return fewer frames than asked, so the list is cut to what was read.
    samples.resize(read * info.channels);
    return samples;
}

}  // namespace

// Converts WAVs carrying cue, smpl, bext and other chunks with the real sox, then commits each
// result. It checks the MARK and INST chunks, the warnings and the samples that come out.
class ConversionMarkersTest : public QObject {
    Q_OBJECT

private slots:
    void markersAndLoopsCarried_data();
    void markersAndLoopsCarried();
};

void ConversionMarkersTest::markersAndLoopsCarried_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("chunks");
    QTest::addColumn<QStringList>("expectedMarkers");
    QTest::addColumn<QStringList>("expectedInstrument");
    QTest::addColumn<QStringList>("expectedWarnings");
    // Every row without a smpl chunk expects the result to have no INST chunk.
    const QStringList none{QStringLiteral("(no INST)")};

    QTest::newRow("labelled cues at the first and last frame, 16-bit")
        << "16" << cueChunks({"0:Gull", "44099:Engine start"})
        << QStringList{"1 0 Gull", "2 44099 Engine start"} << none << QStringList{};
    QTest::newRow("a cue without a label, 8-bit")
        << "8" << cueChunks({"1000:", "2000:Named"})
        << QStringList{"1 1000 Marker 1", "2 2000 Named"} << none << QStringList{};
    QTest::newRow("forward sustain loop and unity note 60, 24-bit")
        << "24" << samplerChunk(60, 0, {"0:4410:39999"})
        << QStringList{"1 4410 Sustain loop begin", "2 40000 Sustain loop end"}
        << QStringList{"note 60 detune 0 keys 0-127 velocity 1-127 gain 0", "forward 4410 40000"}
        << QStringList{};
    QTest::newRow("ping-pong loop, 25 cents up, float")
        << "float" << samplerChunk(64, 0x40000000, {"1:100:199"})
        << QStringList{"1 100 Sustain loop begin", "2 200 Sustain loop end"}
        << QStringList{"note 64 detune 25 keys 0-127 velocity 1-127 gain 0", "ping-pong 100 200"}
        << QStringList{};
    // 75 cents up is stored as the next note, 61, minus 25 cents. The first loop becomes the
    // sustain loop and the second the release loop.
    QTest::newRow("two loops and a cue, 75 cents up, 16-bit")
        << "16" << cueChunks({"5:Hit"}) + samplerChunk(60, 0xC0000000, {"0:10:19", "1:30:44099"})
        << QStringList{"1 5 Hit", "2 10 Sustain loop begin", "3 20 Sustain loop end",
                       "4 30 Release loop begin", "5 44100 Release loop end"}
        << QStringList{"note 61 detune -25 keys 0-127 velocity 1-127 gain 0", "forward 10 20",
                       "ping-pong 30 44100"}
        << QStringList{};
    // The backward loop is dropped with a warning. The forward one that follows takes the sustain
    // slot and the first two marker ids.
    QTest::newRow("a backward loop, 8-bit")
        << "8" << samplerChunk(72, 0, {"2:10:19", "0:30:39"})
        << QStringList{"1 30 Sustain loop begin", "2 40 Sustain loop end"}
        << QStringList{"note 72 detune 0 keys 0-127 velocity 1-127 gain 0", "forward 30 40"}
        << QStringList{"its backward loop (frames 10-19) has no AIFF form and was not kept"};
    // AIFF has only a sustain and a release loop, so the third is reported and its markers never
    // appear.
    QTest::newRow("three loops, 24-bit")
        << "24" << samplerChunk(60, 0, {"0:10:19", "0:30:39", "0:50:59"})
        << QStringList{"1 10 Sustain loop begin", "2 20 Sustain loop end",
                       "3 30 Release loop begin", "4 40 Release loop end"}
        << QStringList{"note 60 detune 0 keys 0-127 velocity 1-127 gain 0", "forward 10 20",
                       "forward 30 40"}
        << QStringList{"an AIFF file holds two loops: its third loop (frames 50-59) was not kept"};
    QTest::newRow("broadcast data and chunks of other programs, 16-bit")
        << "16"
        << broadcastChunk() + Chunk("iXML", "<BWFXML/>") + Chunk("cart", QByteArray(64, 'c'))
        << QStringList{"(no MARK)"} << none
        << QStringList{"its broadcast data (bext) has no place in an AIFF file and was not kept",
                       "its \"iXML\", \"cart\" chunks have no place in an AIFF file and were not "
                       "kept"};
    QTest::newRow("broadcast data, 24-bit")
        << "24" << broadcastChunk() << QStringList{"(no MARK)"} << none
        << QStringList{"its broadcast data (bext) has no place in an AIFF file and was not kept"};
    QTest::newRow("none of these, float")
        << "float" << QByteArray() << QStringList{"(no MARK)"} << none << QStringList{};
}

void ConversionMarkersTest::markersAndLoopsCarried() {
    QFETCH(QString, format);
    QFETCH(QByteArray, chunks);
    QFETCH(QStringList, expectedMarkers);
    QFETCH(QStringList, expectedInstrument);
    QFETCH(QStringList, expectedWarnings);
    QTemporaryDir folder;
    const QString source = makeSource(folder.path(), format, chunks);
    QVERIFY(!source.isEmpty());
    const QString aiff = folder.filePath(QStringLiteral("source.aif"));

    TemporaryResult result;
    // An empty string from create means the temporary result was made for the target path.
    QCOMPARE(result.create(aiff), QString());
    QStringList command = Converter::CommandLine(SoundFiles::realSox(), source, result.path());
    // CommandLine puts the program first, and QProcess::execute wants it apart from its arguments.
    const QString program = command.takeFirst();
    QCOMPARE(QProcess::execute(program, command), 0);
    const QString converted = folder.filePath(QStringLiteral("converted.aif"));
    // A copy of the converter's own output is kept before the commit, so the committed file's
    // sound can be compared with it.
    QVERIFY(QFile::copy(result.path(), converted));

    CommitClaim claim;
    // The commit must succeed with no failure text even when chunks are dropped. Dropped chunks
    // show only as warnings.
    const CommitOutcome outcome = CommitResult(result, source, claim);
    QCOMPARE(outcome.failure, QString());
    QCOMPARE(outcome.warnings, expectedWarnings);
    QCOMPARE(markers(aiff), expectedMarkers);
    QCOMPARE(instrument(aiff), expectedInstrument);
    const QList<int> samples = sound(aiff);
    // Stereo, so one second gives 44100 × 2 samples; any extra frame the commit added would show
    // here.
    QCOMPARE(samples.size(), kFrames * 2);
    QCOMPARE(samples, sound(converted));
}

QTEST_GUILESS_MAIN(ConversionMarkersTest)
#include "test_conversion_markers.moc"
