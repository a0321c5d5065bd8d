// What a result keeps of its source, through the window with the real sox: its tags, every
// sample frame, and every warning; and a "Done." box that fits the screen whatever it reports.
#include <signal.h>
#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>

#include "app/QtDialogs.h"
#include "common/FileList.h"
#include "conversion/ConversionRun.h"
#include "conversion/RunReport.h"
#include "paths/PathHelpers.h"
#include "support/ConversionSupport.h"
#include "support/FormFixture.h"
#include "support/ProcessStat.h"
#include "support/SoundFiles.h"

using namespace SoundFiles;

namespace {

QString onlyBox(ScriptedDialogs& dialogs) {
    const QList<ScriptedDialogs::Box> boxes = dialogs.messages();
    return boxes.size() == 1 ? boxes.first().text : QStringLiteral("(%1 boxes)").arg(boxes.size());
}

TagLib::String text(const char* value) {
    return TagLib::String(value, TagLib::String::UTF8);
}

// A small picture, as a cover would be.
TagLib::ByteVector coverBytes() {
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP8z8DAwMDAxMDAwMDAAAANHQEDasKb6Q"
        "AAAABJRU5ErkJggg==");
    return TagLib::ByteVector(png.constData(), static_cast<unsigned int>(png.size()));
}

void addInfoTags(const QString& wav) {
    TagLib::RIFF::WAV::File file(QFile::encodeName(wav).constData());
    TagLib::RIFF::Info::Tag* info = file.InfoTag();
    info->setTitle(text("Info Title"));
    info->setArtist(text("Info Artist"));
    info->setAlbum(text("Info Album"));
    info->setComment(text("Info Comment"));
    info->setGenre(text("Ambient"));
    info->setYear(2019);
    info->setTrack(7);
    info->setFieldText("ICOP", text("Info Copyright"));
    file.save(TagLib::RIFF::WAV::File::Info, TagLib::File::StripNone);
}

// An "id3 " chunk as Mp3tag and foobar2000 write it: lower case, with a cover picture.
void addId3Tags(const QString& wav) {
    {
        TagLib::RIFF::WAV::File file(QFile::encodeName(wav).constData());
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
        tag->setTitle(text("ID3 Title \xc3\xa9"));
        tag->setArtist(text("ID3 Artist"));
        auto* cover = new TagLib::ID3v2::AttachedPictureFrame;
        cover->setMimeType("image/png");
        cover->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        cover->setPicture(coverBytes());
        tag->addFrame(cover);
        file.save(TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4);
    }
    QByteArray bytes = FileBytes(wav);
    const qsizetype chunk = bytes.indexOf("ID3 ", 12);
    QVERIFY(chunk > 0);
    bytes.replace(chunk, 4, "id3 ");
    QVERIFY(!writeFile(wav, bytes).isEmpty());
}

QString makeFlac(const QString& folder) {
    const QString flac = folder + QStringLiteral("/tagged.flac");
    if (!sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
              QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("--comment"), QString(),
              flac, QStringLiteral("synth"), QStringLiteral("0.3"), QStringLiteral("pinknoise")})) {
        return {};
    }
    TagLib::FLAC::File file(QFile::encodeName(flac).constData());
    TagLib::Ogg::XiphComment* comment = file.xiphComment(true);
    comment->setTitle(text("Flac Title"));
    comment->setArtist(text("Flac Artist"));
    comment->setAlbum(text("Flac Album"));
    comment->setTrack(3);
    auto* cover = new TagLib::FLAC::Picture;
    cover->setMimeType("image/png");
    cover->setType(TagLib::FLAC::Picture::FrontCover);
    cover->setData(coverBytes());
    file.addPicture(cover);
    file.save();
    return flac;
}

// The result's ID3 tag as text: "field=value" lines, the picture as "picture=<mime> <bytes>".
QStringList resultTags(const QString& aif) {
    TagLib::RIFF::AIFF::File file(QFile::encodeName(aif).constData());
    if (!file.isValid() || !file.hasID3v2Tag()) {
        return {QStringLiteral("(no ID3 chunk)")};
    }
    QStringList found;
    found << QStringLiteral("version=%1").arg(file.tag()->header()->majorVersion());
    const TagLib::PropertyMap properties = file.tag()->properties();
    for (const auto& [key, values] : properties) {
        found << QString::fromStdString(key.to8Bit(true)) + QLatin1Char('=') +
                     QString::fromStdString(values.toString(" / ").to8Bit(true));
    }
    for (const TagLib::ID3v2::Frame* frame : file.tag()->frameListMap()["APIC"]) {
        const auto* picture = static_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
        found << QStringLiteral("picture=%1 %2")
                     .arg(QString::fromStdString(picture->mimeType().to8Bit()))
                     .arg(picture->picture() == coverBytes() ? QStringLiteral("same bytes")
                                                             : QStringLiteral("other bytes"));
    }
    found.sort();
    return found;
}

// A 32-bit float WAV (format tag 3, as float masters are), a sine that reaches 1.7 times full
// scale.
QString makeLoudFloatWav(const QString& path) {
    constexpr int kRate = 44100;
    QByteArray data;
    for (int i = 0; i < kRate / 2; ++i) {
        const float value = static_cast<float>(1.7 * std::sin(2 * M_PI * 440 * i / kRate));
        for (int channel = 0; channel < 2; ++channel) {
            data.append(reinterpret_cast<const char*>(&value), 4);
        }
    }
    const auto le16 = [](int v) {
        const quint16 bytes = qToLittleEndian(static_cast<quint16>(v));
        return QByteArray(reinterpret_cast<const char*>(&bytes), 2);
    };
    const auto le32 = [](int v) {
        const quint32 bytes = qToLittleEndian(static_cast<quint32>(v));
        return QByteArray(reinterpret_cast<const char*>(&bytes), 4);
    };
    QByteArray fmt = le16(3) + le16(2) + le32(kRate) + le32(kRate * 8) + le16(8) + le16(32);
    QByteArray riff = "WAVE" + QByteArray("fmt ") + le32(16) + fmt + "data" +
                      le32(static_cast<int>(data.size())) + data;
    return writeFile(path, "RIFF" + le32(static_cast<int>(riff.size())) + riff);
}

// The converters this process started that are still running.
QList<pid_t> runningConverters() {
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const ProcessStat stat = ReadProcessStat(entry);
        if (stat.name == "sox" && stat.parent() == ::getpid()) {
            found << entry.toInt();
        }
    }
    return found;
}

}  // namespace

class ConversionFidelityTest : public QObject {
    Q_OBJECT
private slots:
    void tagsAreCarriedOver_data();
    void tagsAreCarriedOver();
    void clippingIsSaidFirst();
    void aConverterEndedFromOutsideCostsNothing();
    void theDoneBoxFitsTheScreen();
    void theDoneBoxKeepsFileNamesWhole();
};

void ConversionFidelityTest::tagsAreCarriedOver_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("tags");
    const QStringList info = {
        "ALBUM=Info Album",         "ARTIST=Info Artist", "COMMENT=Info Comment",
        "COPYRIGHT=Info Copyright", "DATE=2019",          "GENRE=Ambient",
        "TITLE=Info Title",         "TRACKNUMBER=7",      "version=3"};
    QTest::newRow("a WAV with LIST/INFO tags") << "info" << info;
    QTest::newRow("a WAV with an id3 chunk and a cover")
        << "id3"
        << QStringList{"ARTIST=ID3 Artist", "TITLE=ID3 Title \u00e9",
                       "picture=image/png same bytes", "version=4"};
    QStringList both = info;
    both.replaceInStrings(QStringLiteral("Info Artist"), QStringLiteral("ID3 Artist"));
    both.replaceInStrings(QStringLiteral("Info Title"), QStringLiteral("ID3 Title \u00e9"));
    both.replaceInStrings(QStringLiteral("version=3"), QStringLiteral("version=4"));
    both << QStringLiteral("picture=image/png same bytes");
    QTest::newRow("a WAV with both: the ID3 value wins") << "both" << both;
    QTest::newRow("a FLAC with tags and a picture")
        << "flac"
        << QStringList{"ALBUM=Flac Album", "ARTIST=Flac Artist",           "TITLE=Flac Title",
                       "TRACKNUMBER=3",    "picture=image/png same bytes", "version=3"};
    QTest::newRow("a WAV without tags") << "plain" << QStringList{"(no ID3 chunk)"};
}

// The result carries the source's tags in an ID3 chunk of the source tag's own version (the id3
// chunk here is v2.4; v2.3 where the source has none), read back with TagLib; the sound
// is the source's; and SoX's own "Processed by SoX" comment is nowhere.
void ConversionFidelityTest::tagsAreCarriedOver() {
    QFETCH(QString, source);
    QFETCH(QStringList, tags);
    QTemporaryDir dir;
    QString path;
    if (source == QLatin1String("flac")) {
        path = makeFlac(dir.path());
    } else {
        path = makeWav(dir.path(), QStringLiteral("tagged.wav"), 0.3);
        if (source == QLatin1String("info") || source == QLatin1String("both")) {
            addInfoTags(path);
        }
        if (source == QLatin1String("id3") || source == QLatin1String("both")) {
            addId3Tags(path);
        }
    }
    QVERIFY(!path.isEmpty());
    tags.sort();
    FormFixture f;
    ui(f).Option2->setChecked(true);
    f->fileList().AppendFileRow(path);
    QVERIFY(convert(f.form()));
    QCOMPARE(onlyBox(f.dialogs()), QStringLiteral("Done."));
    const QString aif = dir.filePath(QStringLiteral("tagged.aif"));
    const QStringList carried = resultTags(aif);
    QVERIFY2(carried == tags, qPrintable(carried.join(QLatin1Char('|'))));
    QVERIFY(!FileBytes(aif).contains("Processed by SoX"));
    QCOMPARE(samples(aif), samples(path));
}

// A float master beyond full scale in a folder whose name holds "FAIL": SoX clips it and says
// so in a warning that quotes the path. The file is converted, and the box lists it with the
// clipping first, said for people, then SoX's other warning.
void ConversionFidelityTest::clippingIsSaidFirst() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("FAILED TAKES")));
    const QString source = makeLoudFloatWav(dir.filePath(QStringLiteral("FAILED TAKES/x.wav")));
    FormFixture f;
    ui(f).Option2->setChecked(true);
    f->fileList().AppendFileRow(source);
    QVERIFY(convert(f.form()));
    const QString box = onlyBox(f.dialogs());
    const QString heading = QStringLiteral(
        "Done. 1 of 1 files converted, 1 with warnings\r\n\r\n1 file was converted with a "
        "warning:\r\n");
    QVERIFY2(box.startsWith(heading + source + QStringLiteral(": ")), qPrintable(box));
    const QRegularExpression said(QStringLiteral(
        "^\\d{1,3}(,\\d{3})* samples were clipped: the source goes beyond full scale; WARN wav: "
        "wave header missing extended part of fmt chunk$"));
    const QString reasons = box.mid(heading.size() + source.size() + 2);
    QVERIFY2(said.match(reasons).hasMatch(), qPrintable(reasons));
    QCOMPARE(f.dialogs().messages().first().details,
             box.mid(box.indexOf(QStringLiteral("1 file was converted"))));
    const QString aif = dir.filePath(QStringLiteral("FAILED TAKES/x.aif"));
    QCOMPARE(soxi(QStringLiteral("-s"), aif), soxi(QStringLiteral("-s"), source));
}

// SoX ended by a kill from a terminal closes a short but well-formed AIFF and exits with 0. The
// file fails with the count of its frames, and the earlier result of its name stays as it was.
void ConversionFidelityTest::aConverterEndedFromOutsideCostsNothing() {
    QTemporaryDir dir;
    // A minute of sound (46 MB): SoX gets through it in a tenth of a second or so.
    const QString source = dir.filePath(QStringLiteral("long.wav"));
    QVERIFY(
        sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("96000"),
             QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("32"),
             source, QStringLiteral("synth"), QStringLiteral("60"), QStringLiteral("whitenoise")}));
    const QString earlier =
        writeFile(dir.filePath(QStringLiteral("long.aif")), "an earlier result");
    FormFixture f;
    ui(f).Option2->setChecked(true);
    f->fileList().AppendFileRow(source);
    QTest::mouseClick(ui(f).PushButton2, Qt::LeftButton);
    // Once SoX has written part of the result, it is ended from outside. Its id is taken while
    // it starts up; then what it writes is watched without a pause, so that the kill comes
    // while most of the source is still before it.
    pid_t converter = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<pid_t> running = runningConverters();
            converter = running.size() == 1 ? running.first() : 0;
            return converter != 0;
        },
        60000));
    const auto written = [&] {
        const QStringList parts = partFiles(dir.path());
        return parts.size() == 1 ? QFileInfo(dir.filePath(parts.first())).size() : 0;
    };
    const auto atWork = [&] {
        const ProcessStat stat = ReadProcessStat(QString::number(converter));
        return stat.exists() && stat.state() != "Z";
    };
    const QDeadlineTimer patience(60000);
    while (written() <= (1 << 20) && atWork() && !patience.hasExpired()) {
    }
    QVERIFY2(atWork() && written() > (1 << 20), "SoX was not caught at work on the source");
    QCOMPARE(::kill(converter, SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 60000);
    const QString box = onlyBox(f.dialogs());
    const QRegularExpression failed(
        QStringLiteral("^Done\\. 0 of 1 files converted, 1 failed\r\n\r\n1 file was not "
                       "converted:\r\n%1: the result holds [\\d,]+ of the source's 5,760,000 "
                       "sample frames$")
            .arg(QRegularExpression::escape(source)));
    QVERIFY2(failed.match(box).hasMatch(), qPrintable(box));
    QCOMPARE(FileBytes(earlier), QByteArray("an earlier result"));
    QVERIFY(partFiles(dir.path()).isEmpty());
}

// With 10,000 failures with long paths, the box stays within the screen; its details hold
// every file with its reason.
void ConversionFidelityTest::theDoneBoxFitsTheScreen() {
    RunReport report;
    const QString folder = QStringLiteral("/home/someone/Music/") + QString(120, QLatin1Char('x'));
    for (int row = 0; row < 10000; ++row) {
        report.addFailure(row, folder + QStringLiteral("/take %1.wav").arg(row),
                          QStringLiteral("FAIL formats: can't open input file: no handler for "
                                         "the given type"));
    }
    const std::unique_ptr<QMessageBox> box =
        QtDialogs::makeMessageBox(nullptr, report.boxText({0, 0, 10000}, false), MsgButtons::Ok,
                                  MsgIcon::Warning, QStringLiteral("Tonvale"), report.details());
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    const QRect screen = box->screen()->availableGeometry();
    QVERIFY2(
        box->frameGeometry().height() <= screen.height(),
        qPrintable(
            QStringLiteral("%1 > %2").arg(box->frameGeometry().height()).arg(screen.height())));
    QVERIFY(
        box->text().startsWith(QStringLiteral("Done. 0 of 10000 files converted, 10000 failed")));
    const QStringList details = box->detailedText().split(QLatin1Char('\n'));
    QCOMPARE(details.size(), 10001);
    QCOMPARE(details.last(), folder + QStringLiteral("/take 9999.wav: FAIL formats: can't open "
                                                     "input file: no handler for the given type"));
}

// Five long failures from one deep folder, whose names differ only in their middle: the box
// shortens the folders and shows each name whole, so the five entries can be told apart.
void ConversionFidelityTest::theDoneBoxKeepsFileNamesWhole() {
    RunReport report;
    const QString folder = QStringLiteral("/home/someone/Music/Archive/") +
                           QString(80, QLatin1Char('x')) + QStringLiteral("/Sessions 2024");
    QStringList names;
    for (int row = 0; row < 5; ++row) {
        names << QStringLiteral(
                     "String quartet in the big hall, take %1, microphones A and B, "
                     "final mix.wav")
                     .arg(row + 1);
        report.addFailure(row, folder + QLatin1Char('/') + names.last(),
                          QStringLiteral("FAIL formats: can't open input file: no handler"));
    }
    const QStringList lines =
        report.boxText({0, 0, 5}, false).split(QStringLiteral("\r\n")).mid(3, 5);
    QCOMPARE(lines.size(), 5);
    for (int row = 0; row < 5; ++row) {
        QVERIFY2(lines[row].contains(QLatin1Char('/') + names[row] + QStringLiteral(": FAIL")),
                 qPrintable(lines[row]));
        QVERIFY2(lines[row].startsWith(QStringLiteral("/home/")), qPrintable(lines[row]));
        QVERIFY2(lines[row].size() <= RunReport::kLongestShown, qPrintable(lines[row]));
    }
}

QTEST_MAIN(ConversionFidelityTest)
#include "test_conversion_fidelity.moc"
