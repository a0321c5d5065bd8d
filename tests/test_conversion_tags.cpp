// What a result keeps of its source's tags, converted by the real sox and committed as a run
// commits it, then read back with TagLib: every ID3 frame as the source holds it, in the source
// tag's own version; LIST/INFO text in the encoding its writer used; plain fields as MusicBrainz
// Picard writes them in ID3v2.3; and every tag that is not kept named in the warnings.
#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/uniquefileidentifierframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include "conversion/Converter.h"
#include "conversion/ResultCommit.h"
#include "conversion/TemporaryResult.h"
#include "support/SoundFiles.h"
#include "support/TagBytes.h"

using TagBytes::Frame;

namespace {

const QByteArray kPicture = TagBytes::JpegLike(8783);

// "ÿ" is FF 00 in UTF-16LE: unsynchronisation puts a 00 after its FF.
const QString kTitle = QStringLiteral("Title \u00ff\u00e9 \u00ff");

// The frames of each ID3 version's source: text in the encodings its writers use, a comment,
// a picture full of FF 00 pairs; in v2.4 the frames v2.3 lacks.
QList<Frame> framesOf(int version) {
    if (version == 2) {
        return {{"TT2", TagBytes::Utf16Text(kTitle)},
                {"TP1", TagBytes::Latin1Text(QStringLiteral("Artist"))},
                {"COM", TagBytes::CommentBody(QString(), QStringLiteral("Old"))},
                {"PIC", TagBytes::PictureBody(kPicture, 2)}};
    }
    QList<Frame> frames = {{"TIT2", TagBytes::Utf16Text(kTitle)},
                           {"TPE1", TagBytes::Latin1Text(QStringLiteral("Artist"))},
                           {"COMM", TagBytes::CommentBody(QStringLiteral("iTunNORM"),
                                                          QStringLiteral(" 0000044E 00000061"))},
                           {"APIC", TagBytes::PictureBody(kPicture, version)},
                           {"PRIV", QByteArray("Serato Markers\0\x01\xFF\x00\xFF", 19)}};
    if (version == 4) {
        frames +=
            {{"TMOO", TagBytes::Utf8Text({QStringLiteral("Calm")})},
             {"TSST", TagBytes::Utf8Text({QStringLiteral("Side B")})},
             {"TDRL", TagBytes::Utf8Text({QStringLiteral("2021-03-04")})},
             {"TDOR", TagBytes::Utf8Text({QStringLiteral("1979-05-06")})},
             {"TPRO", TagBytes::Utf8Text({QStringLiteral("2021 Label")})},
             {"TDTG", TagBytes::Utf8Text({QStringLiteral("2021-03-04T10:00:00")})},
             {"TIPL", TagBytes::Utf8Text({QStringLiteral("producer"), QStringLiteral("Producer")})},
             {"TMCL", TagBytes::Utf8Text({QStringLiteral("bass"), QStringLiteral("Bassist")})},
             {"TCON", TagBytes::Utf8Text({QStringLiteral("Rock"), QStringLiteral("Jazz")})},
             {"RVA2", QByteArray("track\0\x01\xFE\x00\x00", 10)}};
    }
    return frames;
}

// A one-second stereo WAV by sox.
QString makeWav(const QString& folder, const QString& name = QStringLiteral("source.wav")) {
    const QString wav = folder + QLatin1Char('/') + name;
    return SoundFiles::sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                            QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                            QStringLiteral("16"), wav, QStringLiteral("synth"), QStringLiteral("1"),
                            QStringLiteral("sine"), QStringLiteral("440")})
               ? wav
               : QString();
}

// A FLAC with Vorbis comments as Picard writes them.
QString makeFlac(const QString& folder) {
    const QString flac = folder + QStringLiteral("/source.flac");
    if (!SoundFiles::sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                          QStringLiteral("-c"), QStringLiteral("2"), flac, QStringLiteral("synth"),
                          QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")})) {
        return {};
    }
    TagLib::FLAC::File file(QFile::encodeName(flac).constData());
    TagLib::Ogg::XiphComment* comment = file.xiphComment(true);
    comment->removeAllFields();
    const auto add = [&](const char* key, const char* value) {
        comment->addField(key, TagLib::String(value, TagLib::String::UTF8), false);
    };
    add("TITLE", "Flac Title");
    add("ARTIST", "First Artist");
    add("ARTIST", "Second Artist");
    add("GENRE", "Rock");
    add("GENRE", "Jazz");
    add("TRACKNUMBER", "1");
    add("TRACKTOTAL", "4");
    add("DISCNUMBER", "1");
    add("DISCTOTAL", "2");
    add("MOOD", "Calm");
    add("MUSICBRAINZ_ALBUMID", "9e0e2bb2-4b86-4d5a-8a46-4a1a1a2b2c3d");
    add("MUSICBRAINZ_ARTISTID", "11111111-2222-3333-4444-555555555555");
    add("MUSICBRAINZ_TRACKID", "66666666-7777-8888-9999-000000000000");
    file.save();
    return flac;
}

// The frames' bytes as TagLib renders each, the frame header's flags and size as the result's
// version writes them.
QStringList rendered(const TagLib::ID3v2::FrameList& frames) {
    QStringList found;
    for (const TagLib::ID3v2::Frame* frame : frames) {
        const TagLib::ByteVector bytes = frame->render();
        // The fields alone: the header's size field differs between v2.3 and v2.4.
        const TagLib::ByteVector fields = bytes.mid(10);
        found << QString::fromLatin1(QByteArray(frame->frameID().data(), 4)) + QLatin1Char(' ') +
                     QString::fromLatin1(QByteArray(fields.data(), fields.size()).toHex());
    }
    return found;
}

// The source's ID3 tag read with TagLib from the tag's own bytes.
class HeldTag : public TagLib::File {
public:
    explicit HeldTag(TagLib::IOStream* stream) : TagLib::File(stream) {}
    TagLib::Tag* tag() const override { return nullptr; }
    TagLib::AudioProperties* audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

// The frames of an ID3 tag as TagLib reads the tag's bytes, each rendered as rendered() does.
QStringList renderedFrames(const QByteArray& id3) {
    TagLib::ByteVectorStream stream(
        TagLib::ByteVector(id3.constData(), static_cast<unsigned int>(id3.size())));
    HeldTag held(&stream);
    const TagLib::ID3v2::Tag tag(&held, 0);
    return rendered(tag.frameList());
}

// "ID=text" of each frame of the result, and its version as "version=N".
QStringList frameTexts(const TagLib::ID3v2::Tag& tag) {
    QStringList found{QStringLiteral("version=%1").arg(tag.header()->majorVersion())};
    for (const TagLib::ID3v2::Frame* frame : tag.frameList()) {
        QString text = QString::fromStdString(frame->toString().to8Bit(true));
        if (const auto* ufid =
                dynamic_cast<const TagLib::ID3v2::UniqueFileIdentifierFrame*>(frame)) {
            text = QString::fromStdString(ufid->owner().to8Bit(true)) + QLatin1Char(' ') +
                   QString::fromLatin1(
                       QByteArray(ufid->identifier().data(), ufid->identifier().size()));
        }
        if (const auto* text3 = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frame);
            text3 && text3->fieldList().size() > 1 &&
            !dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(frame)) {
            text += QStringLiteral(" (%1 values)").arg(text3->fieldList().size());
        }
        found << QString::fromLatin1(QByteArray(frame->frameID().data(), 4)) + QLatin1Char('=') +
                     text;
    }
    return found;
}

// A text over the megabyte from which long texts are carried as their bytes, of the words given
// again and again: their characters straddle the pieces a long text is read in.
QString longText(const QString& words) {
    QString text;
    while (text.size() < (1 << 20) + 12345) {
        text += words;
    }
    return text;
}

const QString kLongAscii = longText(QStringLiteral("Liner notes, take 12. "));
// "ÿ" is FF 00 in UTF-16LE, as unsynchronisation changes it; the dash has no place in Latin-1.
const QString kLongAccented = longText(QStringLiteral("D\u00e9j\u00e0 vu \u2014 \u00bd \u00ff "));
const QString kLongLatin1 = longText(QStringLiteral("D\u00e9j\u00e0 vu \u00bd \u00ff "));
const QString kLongQuoted =
    longText(QStringLiteral("Caf\u00e9 \u201c\u00d1and\u00fa\u201d \u20ac "));

// An AIFF by sox with an "ID3 " chunk holding the tag given: a second of 16-bit stereo, or
// 4,001 frames of 8-bit mono whose sound chunk, of an odd size, lacks its pad byte (as some
// writers leave it out).
QString makeAiffWithId3(const QString& folder, const QByteArray& tag, bool padLeftOut = false) {
    const QString aif = folder + QStringLiteral("/tagged.aif");
    QFile file(aif);
    const QStringList format = padLeftOut ? QStringList{QStringLiteral("-c"), QStringLiteral("1"),
                                                        QStringLiteral("-b"), QStringLiteral("8")}
                                          : QStringList{QStringLiteral("-c"), QStringLiteral("2"),
                                                        QStringLiteral("-b"), QStringLiteral("16")};
    // The rate given for the input, so that sox writes the frames asked for without resampling.
    if (!SoundFiles::sox(
            QStringList{QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-n")} +
            format +
            QStringList{aif, QStringLiteral("synth"),
                        padLeftOut ? QStringLiteral("4001s") : QStringLiteral("1"),
                        QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"),
                        QStringLiteral("0.5")}) ||
        !file.open(QIODevice::ReadWrite)) {
        return {};
    }
    const auto be32 = [](qint64 value) {
        const quint32 bytes = qToBigEndian(static_cast<quint32>(value));
        return QByteArray(reinterpret_cast<const char*>(&bytes), 4);
    };
    QByteArray bytes = file.readAll();
    if (padLeftOut) {
        if (!bytes.endsWith('\0') || bytes.size() % 2) {
            return {};  // no pad byte to leave out: this source would test nothing
        }
        bytes.chop(1);
    } else if (bytes.size() % 2) {
        bytes += '\0';
    }
    bytes +=
        "ID3 " + be32(tag.size()) + tag + (tag.size() % 2 ? QByteArray(1, '\0') : QByteArray());
    bytes.replace(4, 4, be32(bytes.size() - 8));
    return file.seek(0) && file.write(bytes) == bytes.size() ? aif : QString();
}

// A FLAC or Ogg Vorbis file by sox whose Vorbis comment holds a long comment, a long title and
// long lyrics in UTF-8, a short artist and a cover.
QString makeLongXiph(const QString& folder, const QString& kind) {
    const QString path = folder + QStringLiteral("/source.") + kind;
    if (!SoundFiles::sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                          QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
                          QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")})) {
        return {};
    }
    const auto fill = [](TagLib::Ogg::XiphComment* comment) {
        comment->removeAllFields();
        comment->addField("COMMENT",
                          TagLib::String(kLongAscii.toStdString(), TagLib::String::UTF8));
        comment->addField("TITLE",
                          TagLib::String(kLongAccented.toStdString(), TagLib::String::UTF8));
        comment->addField("ARTIST", "Short Artist");
        comment->addField("LYRICS",
                          TagLib::String(kLongAccented.toStdString(), TagLib::String::UTF8));
    };
    auto* cover = new TagLib::FLAC::Picture;
    cover->setType(TagLib::FLAC::Picture::FrontCover);
    cover->setMimeType("image/jpeg");
    cover->setData(
        TagLib::ByteVector(kPicture.constData(), static_cast<unsigned int>(kPicture.size())));
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("flac")) {
        TagLib::FLAC::File file(name.constData());
        fill(file.xiphComment(true));
        file.addPicture(cover);
        return file.save() ? path : QString();
    }
    TagLib::Ogg::Vorbis::File file(name.constData());
    fill(file.tag());
    file.tag()->addPicture(cover);
    return file.save() ? path : QString();
}

// The texts of a frame: a comment's, lyrics', a user text's value, a text frame's.
QString textOf(const TagLib::ID3v2::Frame& frame) {
    TagLib::String text = frame.toString();
    if (const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(&frame)) {
        text = comment->text();
    } else if (const auto* lyrics =
                   dynamic_cast<const TagLib::ID3v2::UnsynchronizedLyricsFrame*>(&frame)) {
        text = lyrics->text();
    } else if (const auto* user =
                   dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(&frame)) {
        text = user->fieldList().back();
    }
    return QString::fromStdWString(text.toWString());
}

// A frame's description, where it has one.
QString descriptionOf(const TagLib::ID3v2::Frame& frame) {
    TagLib::String description;
    if (const auto* comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(&frame)) {
        description = comment->description();
    } else if (const auto* lyrics =
                   dynamic_cast<const TagLib::ID3v2::UnsynchronizedLyricsFrame*>(&frame)) {
        description = lyrics->description();
    } else if (const auto* user =
                   dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(&frame)) {
        description = user->description();
    }
    return QString::fromStdWString(description.toWString());
}

// Converts with the real sox and commits the result as a run does; meanwhile runs between the
// two.
CommitOutcome convertAndCommit(const QString& source, const QString& aiff,
                               const std::function<void()>& meanwhile = {}) {
    TemporaryResult result;
    if (!result.create(aiff).isEmpty()) {
        return {QStringLiteral("(no temporary result)"), {}};
    }
    QStringList command = Converter::CommandLine(SoundFiles::realSox(), source, result.path());
    const QString program = command.takeFirst();
    if (QProcess::execute(program, command) != 0) {
        return {QStringLiteral("(sox failed)"), {}};
    }
    if (meanwhile) {
        meanwhile();
    }
    CommitClaim claim;
    return CommitResult(result, source, claim);
}

}  // namespace

class ConversionTagsTest : public QObject {
    Q_OBJECT
private slots:
    void tagsCarried_data();
    void tagsCarried();
    void tagsNotCarriedAreSaid_data();
    void tagsNotCarriedAreSaid();
    void aFullDiskGivesItsReason();
    void longTextsKeptWhole_data();
    void longTextsKeptWhole();
};

void ConversionTagsTest::tagsCarried_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("id3Version");  // of the source's id3 chunk; 0 for none
    QTest::addColumn<bool>("unsynchronised");
    QTest::addColumn<QByteArray>("info");       // a LIST/INFO chunk
    QTest::addColumn<QStringList>("expected");  // frames of the result, beyond the source's own
    QTest::addColumn<QStringList>("warnings");

    for (const int version : {2, 3, 4}) {
        for (const bool unsync : {false, true}) {
            if (version == 2 && unsync) {
                continue;
            }
            QTest::addRow("ID3v2.%d%s", version, unsync ? " unsynchronised" : "")
                << "wav" << version << unsync << QByteArray()
                << QStringList{QStringLiteral("version=%1").arg(version == 4 ? 4 : 3)}
                << QStringList{};
        }
    }
    QTest::newRow("an AIFF whose sound chunk lacks its pad byte, its ID3 chunk after it")
        << "aif" << 3 << false << QByteArray() << QStringList{QStringLiteral("version=3")}
        << QStringList{};
    QTest::newRow("INFO in UTF-8")
        << "wav" << 0 << false
        << TagBytes::InfoChunk({{"INAM", "D\xc3\xa9j\xc3\xa0 vu"},
                                {"IART",
                                 "Caf\xc3\xa9 \xc3\x91"
                                 "and\xc3\xba"},
                                {"ICMT", "Remastered"},
                                {"ITRK", "7"}})
        << QStringList{"version=3", "TIT2=D\u00e9j\u00e0 vu", "TPE1=Caf\u00e9 \u00d1and\u00fa",
                       "COMM=Remastered", "TRCK=7"}
        << QStringList{};
    QTest::newRow("INFO in Windows-1252")
        << "wav" << 0 << false
        << TagBytes::InfoChunk({{"INAM", "D\xe9j\xe0 vu"},
                                {"IART",
                                 "Caf\xe9 \xd1"
                                 "and\xfa"},
                                {"IPRD", "\x93Quoted\x94 \x80 5"},
                                {"IGNR", "Ambient"}})
        << QStringList{"version=3", "TIT2=D\u00e9j\u00e0 vu", "TPE1=Caf\u00e9 \u00d1and\u00fa",
                       "TALB=\u201cQuoted\u201d \u20ac 5", "TCON=Ambient"}
        << QStringList{};
    QTest::newRow("INFO comment beside iTunNORM")
        << "wav" << 3 << false
        << TagBytes::InfoChunk({{"ICMT", "Remastered"}, {"INAM", "Info Title"}})
        << QStringList{"version=3", "COMM=Remastered"} << QStringList{};
    QTest::newRow("FLAC with totals, MusicBrainz ids, two artists")
        << "flac" << 0 << false << QByteArray()
        << QStringList{"version=3",
                       "TIT2=Flac Title",
                       "TPE1=First Artist/Second Artist",
                       "TCON=Rock/Jazz",
                       "TRCK=1/4",
                       "TPOS=1/2",
                       "TXXX=[MOOD] Calm",
                       "TXXX=[MusicBrainz Album Id] "
                       "9e0e2bb2-4b86-4d5a-8a46-4a1a1a2b2c3d",
                       "TXXX=[MusicBrainz Artist Id] "
                       "11111111-2222-3333-4444-555555555555",
                       "UFID=http://musicbrainz.org 66666666-7777-8888-9999-000000000000"}
        << QStringList{};
}

// The result's ID3 tag holds each frame of the source's, in order, rendered byte for byte as
// the source's (a picture's bytes the very bytes written into the source), in the source's own
// version; then the other fields as expected; and nothing is lost without a warning.
void ConversionTagsTest::tagsCarried() {
    QFETCH(QString, kind);
    QFETCH(int, id3Version);
    QFETCH(bool, unsynchronised);
    QFETCH(QByteArray, info);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QTemporaryDir folder;
    QString source;
    QByteArray id3;
    if (kind == QLatin1String("flac")) {
        source = makeFlac(folder.path());
    } else if (kind == QLatin1String("aif")) {
        id3 = TagBytes::Id3Tag(id3Version, framesOf(id3Version));
        source = makeAiffWithId3(folder.path(), id3, true);
    } else {
        source = makeWav(folder.path());
        QByteArray chunks = info;
        if (id3Version) {
            id3 = TagBytes::Id3Tag(id3Version, framesOf(id3Version), unsynchronised);
            chunks += TagBytes::Chunk("id3 ", id3);
        }
        QVERIFY(TagBytes::AppendChunks(source, chunks));
    }
    QVERIFY(!source.isEmpty());
    const QString aiff = folder.filePath(QStringLiteral("source.aif"));

    const CommitOutcome outcome = convertAndCommit(source, aiff);
    QCOMPARE(outcome.failure, QString());
    QCOMPARE(outcome.warnings.join(QStringLiteral(" | ")), warnings.join(QStringLiteral(" | ")));

    TagLib::RIFF::AIFF::File result(QFile::encodeName(aiff).constData());
    QVERIFY(result.isValid());
    QVERIFY(result.hasID3v2Tag());
    const TagLib::ID3v2::FrameList resultFrames = result.tag()->frameList();
    const QStringList texts = frameTexts(*result.tag());
    for (const QString& line : expected) {
        QVERIFY2(texts.contains(line), qPrintable(line + QStringLiteral(" not in: ") +
                                                  texts.join(QStringLiteral(" | "))));
    }
    if (id3.isEmpty()) {
        return;
    }
    const QStringList sourceFrames = renderedFrames(id3);
    QCOMPARE(sourceFrames.size(), framesOf(id3Version).size());
    QCOMPARE(rendered(resultFrames).mid(0, sourceFrames.size()), sourceFrames);
    const TagLib::ID3v2::FrameList pictures = result.tag()->frameListMap()["APIC"];
    QCOMPARE(pictures.size(), 1u);
    const TagLib::ByteVector picture =
        static_cast<const TagLib::ID3v2::AttachedPictureFrame*>(pictures.front())->picture();
    QCOMPARE(QByteArray(picture.data(), picture.size()).toHex(), kPicture.toHex());
}

void ConversionTagsTest::tagsNotCarriedAreSaid_data() {
    QTest::addColumn<QByteArray>("chunks");   // after the sound
    QTest::addColumn<bool>("sourceRemoved");  // after sox, before the commit
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("expected");  // frames of the result; empty for none
    const QString notCarried = QStringLiteral("its tags could not be carried over: ");
    const QByteArray id3 = TagBytes::Id3Tag(3, framesOf(3));
    QByteArray cutId3 = TagBytes::Chunk("id3 ", id3);
    cutId3.replace(4, 4, QByteArray("\xFF\xFF\x00\x00", 4));  // 65,535 bytes, more than it holds
    QTest::newRow("an id3 chunk whose size runs past the file's end")
        << cutId3 << false << QStringList{notCarried + "its id3 chunk is cut short"}
        << QStringList{"TIT2=" + kTitle, "TPE1=Artist"};
    QByteArray cutInfo = TagBytes::InfoChunk({{"INAM", "Info Title"}, {"IART", "Info Artist"}});
    cutInfo.chop(8);
    QTest::newRow("a LIST/INFO chunk cut in its last field")
        << cutInfo << false << QStringList{notCarried + "its LIST/INFO chunk is cut short"}
        << QStringList{"TIT2=Info Title"};
    QList<Frame> withEncrypted = framesOf(4);
    withEncrypted.append({"GEOB", QByteArray("secret", 6), true});
    QTest::newRow("an encrypted frame")
        << TagBytes::Chunk("id3 ", TagBytes::Id3Tag(4, withEncrypted)) << false
        << QStringList{"its tag frame \"GEOB\" is encrypted and was not kept"}
        << QStringList{"TIT2=" + kTitle, "TMOO=Calm"};
    QTest::newRow("a source removed during its conversion")
        << TagBytes::Chunk("id3 ", id3) << true
        << QStringList{"its length could not be checked: System error : No such file or directory.",
                       notCarried + "the source could not be read (No such file or directory)"}
        << QStringList{};
}

// Each tag that is not carried over is named with its reason, and the sound is converted.
void ConversionTagsTest::tagsNotCarriedAreSaid() {
    QFETCH(QByteArray, chunks);
    QFETCH(bool, sourceRemoved);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, expected);
    QTemporaryDir folder;
    const QString source = makeWav(folder.path());
    QVERIFY(TagBytes::AppendChunks(source, chunks));
    const QString aiff = folder.filePath(QStringLiteral("source.aif"));
    const CommitOutcome outcome = convertAndCommit(source, aiff, [&] {
        if (sourceRemoved) {
            QFile::remove(source);
        }
    });
    QCOMPARE(outcome.failure, QString());
    QCOMPARE(outcome.warnings.join(QStringLiteral(" | ")), warnings.join(QStringLiteral(" | ")));
    TagLib::RIFF::AIFF::File result(QFile::encodeName(aiff).constData());
    QVERIFY(result.isValid());
    QCOMPARE(result.audioProperties() ? result.audioProperties()->sampleFrames() : 0u, 44100u);
    QCOMPARE(result.hasID3v2Tag(), !expected.isEmpty());
    const QStringList texts = expected.isEmpty() ? QStringList() : frameTexts(*result.tag());
    for (const QString& line : expected) {
        QVERIFY2(texts.contains(line), qPrintable(line + QStringLiteral(" not in: ") +
                                                  texts.join(QStringLiteral(" | "))));
    }
}

// A tag that does not fit on the disk fails its file with the system's reason, and leaves
// nothing behind there.
void ConversionTagsTest::aFullDiskGivesItsReason() {
    QTemporaryDir folder;
    QTemporaryDir disk;
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=512k"), QStringLiteral("tonvale-full"), disk.path()});
    if (!mount.waitForFinished() || mount.exitCode() != 0) {
        QSKIP(qPrintable(QStringLiteral("a small tmpfs cannot be mounted here: ") +
                         QString::fromLocal8Bit(mount.readAllStandardError()).trimmed()));
    }
    const auto unmount =
        qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {disk.path()}); });
    const QString source = makeWav(folder.path());
    QVERIFY(TagBytes::AppendChunks(
        source, TagBytes::Chunk(
                    "id3 ", TagBytes::Id3Tag(3, {{"TIT2", TagBytes::Latin1Text("Big")},
                                                 {"APIC", TagBytes::PictureBody(
                                                              TagBytes::JpegLike(1 << 20), 3)}}))));
    const QString aiff = disk.filePath(QStringLiteral("source.aif"));
    const CommitOutcome outcome = convertAndCommit(source, aiff);
    QCOMPARE(outcome.failure,
             QStringLiteral("its tags could not be written: No space left on device"));
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void ConversionTagsTest::longTextsKeptWhole_data() {
    QTest::addColumn<QString>("kind");          // of the source: wav, aif, flac or ogg
    QTest::addColumn<QByteArray>("id3");        // a WAV source's ID3 tag, if any
    QTest::addColumn<QByteArray>("info");       // its LIST/INFO chunk, if any
    QTest::addColumn<int>("version");           // of the result's tag
    QTest::addColumn<QStringList>("expected");  // id, description and text of frames
    QTest::addColumn<int>("frameCount");        // of the result
    const QByteArray latin1Comment = QByteArray("\0eng\0", 5) + kLongAscii.toLatin1();
    QTest::newRow("a long comment in ID3v2.3 between two frames")
        << "wav"
        << TagBytes::Id3Tag(3, {{"TIT2", TagBytes::Latin1Text(QStringLiteral("Before"))},
                                {"COMM", latin1Comment},
                                {"TPE1", TagBytes::Latin1Text(QStringLiteral("After"))}})
        << QByteArray() << 3 << QStringList{"COMM", "", kLongAscii, "TPE1", "", "After"} << 3;
    QTest::newRow("a long comment in an AIFF file's ID3 chunk")
        << "aif"
        << TagBytes::Id3Tag(3, {{"TIT2", TagBytes::Latin1Text(QStringLiteral("Before"))},
                                {"COMM", latin1Comment}})
        << QByteArray() << 3 << QStringList{"COMM", "", kLongAscii, "TIT2", "", "Before"} << 2;
    // The source's own "ZZZ0" holds what the first stand-in for a long frame would.
    QTest::newRow("long texts in ID3v2.4 beside a frame named as a stand-in")
        << "wav"
        << TagBytes::Id3Tag(
               4, {{"ZZZ0", QByteArray(4, '\0')},
                   {"TXXX", "\x03Liner Notes" + QByteArray(1, '\0') + kLongAccented.toUtf8()},
                   {"USLT", TagBytes::CommentBody(QStringLiteral("lyrics"), kLongAccented)},
                   {"COMM", latin1Comment}})
        << TagBytes::InfoChunk({{"ICMT", "Remastered"}, {"INAM", "Info Title"}}) << 4
        << QStringList{"TXXX",
                       "Liner Notes",
                       kLongAccented,
                       "USLT",
                       "lyrics",
                       kLongAccented,
                       "COMM",
                       "",
                       kLongAscii,
                       "TIT2",
                       "",
                       "Info Title"}
        << 5;
    Frame unsynchronised{"COMM", TagBytes::CommentBody(QString(), kLongAccented)};
    unsynchronised.unsynchronised = true;
    QTest::newRow("a long frame unsynchronised on its own in ID3v2.4")
        << "wav"
        << TagBytes::Id3Tag(
               4, {{"TIT2", TagBytes::Latin1Text(QStringLiteral("Before"))}, unsynchronised})
        << QByteArray() << 4 << QStringList{"COMM", "", kLongAccented} << 2;
    QTest::newRow("a long comment in LIST/INFO")
        << "wav" << QByteArray() << TagBytes::InfoChunk({{"ICMT", kLongAscii.toLatin1()}}) << 3
        << QStringList{"COMM", "", kLongAscii} << 1;
    QTest::newRow("a long title in LIST/INFO in UTF-8")
        << "wav" << QByteArray() << TagBytes::InfoChunk({{"INAM", kLongAccented.toUtf8()}}) << 3
        << QStringList{"TIT2", "", kLongAccented} << 1;
    QTest::newRow("a long title in LIST/INFO in UTF-8, every character in Latin-1")
        << "wav" << QByteArray() << TagBytes::InfoChunk({{"INAM", kLongLatin1.toUtf8()}}) << 3
        << QStringList{"TIT2", "", kLongLatin1} << 1;
    // As Windows writes them: its own characters at 0x80-0x9F (quotes, the euro), then without.
    QByteArray windows1252;
    while (windows1252.size() < kLongQuoted.size()) {
        windows1252 +=
            "Caf\xe9 \x93\xd1"
            "and\xfa\x94 \x80 ";
    }
    QTest::newRow("a long artist in LIST/INFO in Windows-1252")
        << "wav" << QByteArray() << TagBytes::InfoChunk({{"IART", windows1252}}) << 3
        << QStringList{"TPE1", "", kLongQuoted} << 1;
    QTest::newRow("a long album in LIST/INFO in Windows-1252, all of it in Latin-1")
        << "wav" << QByteArray() << TagBytes::InfoChunk({{"IPRD", kLongLatin1.toLatin1()}}) << 3
        << QStringList{"TALB", "", kLongLatin1} << 1;
    QTest::newRow("a long comment in LIST/INFO in UTF-8 beside an ID3v2.4 tag")
        << "wav" << TagBytes::Id3Tag(4, {{"TIT2", TagBytes::Latin1Text(QStringLiteral("Short"))}})
        << TagBytes::InfoChunk({{"ICMT", kLongAccented.toUtf8()}}) << 4
        << QStringList{"TIT2", "", "Short", "COMM", "", kLongAccented} << 2;
    for (const auto& [kind, name] :
         {std::pair{"flac", "a FLAC file"}, {"ogg", "an Ogg Vorbis file"}}) {
        QTest::addRow("long texts in %s's Vorbis comment", name)
            << kind << QByteArray() << QByteArray() << 3
            << QStringList{"COMM", "", kLongAscii,     "TIT2", "",       kLongAccented,
                           "TPE1", "", "Short Artist", "USLT", "LYRICS", kLongAccented}
            << 5;  // and the cover
    }
}

// A text of a megabyte or more comes out whole, in its frame and its place, and an ID3 tag's
// frames as the source holds them, whatever route the long text takes.
void ConversionTagsTest::longTextsKeptWhole() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, id3);
    QFETCH(QByteArray, info);
    QFETCH(int, version);
    QFETCH(QStringList, expected);
    QFETCH(int, frameCount);
    QTemporaryDir folder;
    QString source;
    if (kind == QLatin1String("wav")) {
        source = makeWav(folder.path());
        QVERIFY(TagBytes::AppendChunks(
            source, info + (id3.isEmpty() ? QByteArray() : TagBytes::Chunk("id3 ", id3))));
    } else if (kind == QLatin1String("aif")) {
        source = makeAiffWithId3(folder.path(), id3);
    } else {
        source = makeLongXiph(folder.path(), kind);
    }
    QVERIFY(!source.isEmpty());
    const QString aiff = folder.filePath(QStringLiteral("source.aif"));
    const CommitOutcome outcome = convertAndCommit(source, aiff);
    QCOMPARE(outcome.failure, QString());
    QCOMPARE(outcome.warnings, QStringList());

    TagLib::RIFF::AIFF::File result(QFile::encodeName(aiff).constData());
    QVERIFY(result.isValid() && result.hasID3v2Tag());
    QCOMPARE(int(result.tag()->header()->majorVersion()), version);
    const TagLib::ID3v2::FrameList frames = result.tag()->frameList();
    QCOMPARE(int(frames.size()), frameCount);
    for (qsizetype i = 0; i + 2 < expected.size(); i += 3) {
        const auto found = std::find_if(frames.begin(), frames.end(), [&](const auto* frame) {
            return QByteArray(frame->frameID().data(), 4) == expected[i].toLatin1() &&
                   descriptionOf(*frame) == expected[i + 1];
        });
        QVERIFY2(found != frames.end(),
                 qPrintable(expected[i] + QLatin1Char(' ') + expected[i + 1]));
        const QString text = textOf(**found);
        QCOMPARE(text.size(), expected[i + 2].size());
        QVERIFY2(text == expected[i + 2], qPrintable(expected[i] + QStringLiteral(" differs")));
    }
    if (id3.isEmpty()) {
        return;
    }
    const QStringList sourceFrames = renderedFrames(id3);
    QVERIFY(rendered(frames).mid(0, sourceFrames.size()) == sourceFrames);
}

QTEST_GUILESS_MAIN(ConversionTagsTest)
#include "test_conversion_tags.moc"
