#include "BenchSupport.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/wavfile.h>

#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Form1.h"
#include "common/FileList.h"
#include "conversion/ConversionRun.h"
#include "support/FoundControls.h"
#include "support/ScriptedDialogs.h"

namespace {

// A LIST/INFO chunk as recorders write it, and an ID3 chunk with a small cover picture.
void tag(const QString& wav) {
    TagLib::RIFF::WAV::File file(QFile::encodeName(wav).constData());
    TagLib::RIFF::Info::Tag* info = file.InfoTag();
    info->setTitle("Bench Title");
    info->setArtist("Bench Artist");
    info->setAlbum("Bench Album");
    info->setComment("Bench Comment");
    info->setGenre("Ambient");
    info->setYear(2024);
    info->setTrack(1);
    auto* cover = new TagLib::ID3v2::AttachedPictureFrame;
    cover->setMimeType("image/png");
    cover->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    cover->setPicture(TagLib::ByteVector(4096, 'x'));
    file.ID3v2Tag()->addFrame(cover);
    file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v4);
}

}  // namespace

QStringList makeWavFiles(const QString& folder, int count, double seconds, bool tagged) {
    const QString first = folder + QStringLiteral("/source-1.wav");
    QProcess::execute(QStringLiteral("sox"),
                      {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                       QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                       QStringLiteral("16"), first, QStringLiteral("synth"),
                       QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
    if (tagged) {
        tag(first);
    }
    QStringList paths{first};
    for (int i = 2; i <= count; ++i) {
        paths << folder + QStringLiteral("/source-%1.wav").arg(i);
        QFile::copy(first, paths.last());
    }
    return paths;
}

bool convertThroughWindow(Form1& form, const QStringList& rows, const QString& outFolder,
                          const QString& root) {
    ScopedScriptedDialogs scripted;
    form.fileList().clear();
    for (const QString& row : rows) {
        form.fileList().AppendFileRow(row, root);
    }
    ui(form).Option1->setChecked(true);
    ui(form).Check1->setChecked(!root.isEmpty());
    ui(form).Text1->setText(outFolder);
    QEventLoop untilDone;
    const auto connection =
        QObject::connect(&form.conversionRun(), &ConversionRun::convertingChanged, &untilDone,
                         [&untilDone](bool converting) {
                             if (!converting) {
                                 untilDone.quit();
                             }
                         });
    ui(form).PushButton2->click();
    if (form.conversionRun().IsConverting()) {
        untilDone.exec();
    }
    QObject::disconnect(connection);
    const auto boxes = scripted->messages();
    if (boxes.size() != 1 || boxes.first().text != QLatin1String("Done.")) {
        for (const auto& box : boxes) {
            std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        }
        return false;
    }
    return true;
}

void prepareBenchEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
}
