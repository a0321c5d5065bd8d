/*
 * Builds the benchmarks' inputs and drives the program's window the way a user would. makeWavFiles
 * has sox synthesize one sine WAV, optionally tags it with TagLib, and copies it;
 * generateLibraryTree fills a two-level folder tree with empty files through fillFolder and
 * touchFile. pressStartAndWait clicks the start button with dialogs scripted and spins a local
 * event loop until ConversionRun reports it has stopped converting; convertThroughWindow fills the
 * list and output options first. walkThroughWindow enqueues a folder walk and measures both its
 * total time and the largest gap between 5 ms timer ticks.
 */
#include "BenchSupport.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/wavfile.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/Form1.h"
#include "common/FileList.h"
#include "common/IntakeQueue.h"
#include "conversion/ConversionRun.h"
#include "intake/AddFolder.h"
#include "intake/SkippedItems.h"
#include "support/FoundControls.h"
#include "support/ScriptedDialogs.h"

namespace {

constexpr int kTopFolders = 40;
constexpr int kSubFoldersEach = 49;  // 40 + 40 * 49 = 2,000 folders
constexpr int kWavPerFolder = 10;
constexpr int kOtherPerFolder = 5;
// These tie the local counts to the header's constants: 40 * (49 + 1) = 2,000 folders, and 2,000 *
// 10 = 20,000 WAV files.
static_assert(kTopFolders * (kSubFoldersEach + 1) == kTreeFolders);
static_assert(kTreeFolders * kWavPerFolder == kTreeWavFiles);

void fillFolder(const QString& folder) {
    QDir().mkpath(folder);
    // Names with i = 0 and i = 5 use "Take N.WAV", so 2 of every 10 WAV files per folder differ in
    // case from "*.wav".
    for (int i = 0; i < kWavPerFolder; ++i) {
        touchFile(
            folder +
            (i % 5 == 0 ? QStringLiteral("/Take %1.WAV") : QStringLiteral("/take-%1.wav")).arg(i));
    }
    // "take.wav.bak" contains ".wav" but does not end with it.
    const char* others[] = {"notes.txt", "cover.jpg", "mix.mp3", "take.wav.bak", "README"};
    for (int i = 0; i < kOtherPerFolder; ++i) {
        touchFile(folder + QLatin1Char('/') + QLatin1String(others[i]));
    }
}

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
    // addFrame hands the frame to the ID3v2 tag, which deletes it with the tag.
    auto* cover = new TagLib::ID3v2::AttachedPictureFrame;
    cover->setMimeType("image/png");
    cover->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    cover->setPicture(TagLib::ByteVector(4096, 'x'));
    file.ID3v2Tag()->addFrame(cover);
    // AllTags writes both the INFO chunk and the ID3 chunk, the latter as ID3v2.4.
    file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone, TagLib::ID3v2::v4);
}

}  // namespace

QStringList makeWavFiles(const QString& folder, int count, double seconds, bool tagged) {
    const QString first = folder + QStringLiteral("/source-1.wav");
    // Only the first file is synthesized ("-n" is sox's null input, "synth" makes a 440 Hz sine),
    // so every path holds identical audio.
    QProcess::execute(QStringLiteral("sox"),
                      {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                       QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                       QStringLiteral("16"), first, QStringLiteral("synth"),
                       QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
    if (tagged) {
        tag(first);
    }
    QStringList paths{first};
    // With count 400 the paths run from source-1 to source-400; with count 1 or less only source-1
    // is returned.
    for (int i = 2; i <= count; ++i) {
        paths << folder + QStringLiteral("/source-%1.wav").arg(i);
        QFile::copy(first, paths.last());
    }
    return paths;
}

bool pressStartAndWait(Form1& form, const QString& expectedBox) {
    ScopedScriptedDialogs scripted;
    QEventLoop untilDone;
    // The connection is made before the click, so a run that ends during the event loop is still
    // seen.
    const auto connection =
        QObject::connect(&form.conversionRun(), &ConversionRun::convertingChanged, &untilDone,
                         [&untilDone](bool converting) {
                             if (!converting) {
                                 untilDone.quit();
                             }
                         });
    ui(form).PushButton2->click();
    // A run that never starts, or ends inside click(), leaves IsConverting false, and exec() is
    // skipped rather than waiting forever.
    if (form.conversionRun().IsConverting()) {
        untilDone.exec();
    }
    QObject::disconnect(connection);
    const auto boxes = scripted->messages();
    // Two boxes, or one box with any other text, fail; every recorded text goes to standard error.
    if (boxes.size() != 1 || boxes.first().text != expectedBox) {
        for (const auto& box : boxes) {
            std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        }
        return false;
    }
    return true;
}

bool convertThroughWindow(Form1& form, const QStringList& rows, const QString& outFolder,
                          const QString& root) {
    form.fileList().clear();
    for (const QString& row : rows) {
        form.fileList().AppendFileRow(row, root);
    }
    ui(form).Option1->setChecked(true);
    ui(form).Check1->setChecked(!root.isEmpty());
    ui(form).Text1->setText(outFolder);
    return pressStartAndWait(form, QStringLiteral("Done."));
}

QTemporaryDir makeScratchFolder(int argc, char** argv, const QString& benchmark) {
    // The "XXXXXX" suffix is replaced by QTemporaryDir, so repeated runs get distinct folders.
    QTemporaryDir scratch((argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath()) +
                          QLatin1Char('/') + benchmark + QStringLiteral("-XXXXXX"));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot create the scratch folder\n");
    }
    return scratch;
}

void prepareBenchEnvironment() {
    // Offscreen is chosen only when neither a platform nor an X display is set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The static keeps the folder alive until exit, so XDG_CONFIG_HOME points at an existing
    // folder throughout.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
}

void touchFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot create %s", qPrintable(path));
    }
}

QString generateLibraryTree(const QString& base) {
    const QString root = base + QStringLiteral("/tree");
    for (int top = 0; top < kTopFolders; ++top) {
        const QString topFolder = root + QStringLiteral("/album %1").arg(top);
        fillFolder(topFolder);
        for (int sub = 0; sub < kSubFoldersEach; ++sub) {
            fillFolder(topFolder + QStringLiteral("/disc %1").arg(sub));
        }
    }
    return root;
}

// Asks the window's intake for a walk, as the folder button does, and runs the window's event
// loop until its last row has landed, timing the ticks of a timer on the window's thread.
WalkResult walkThroughWindow(Form1& form, const QString& root) {
    form.fileList().clear();
    // Events pending from the clear are served before the clock starts.
    QCoreApplication::processEvents();
    WalkResult result;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    // Each tick records the milliseconds since the previous tick (or since the walk began),
    // keeping the largest.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        result.largestGapMs =
            std::max(result.largestGapMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.start();
    });
    QEventLoop untilIdle;
    QObject::connect(&form.intakeQueue(), &IntakeQueue::idle, &untilIdle, &QEventLoop::quit);
    ticker.start();
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    // The job captures a copy of the pointer, so the SkippedItems lives as long as the job holds
    // it.
    auto skipped = std::make_shared<SkippedItems>();
    form.intakeQueue().enqueue({[root, skipped](RowSink& rows) {
                                    AddFolderTreeFiles(rows, *skipped, root,
                                                       QStringLiteral("*.wav"));
                                },
                                {},
                                {}});
    // If the walk already finished during enqueue, waiting would never end, so exec() is skipped.
    if (!form.intakeQueue().isIdle()) {
        untilIdle.exec();
    }
    result.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // The time from the last tick to the walk's end counts as a gap too.
    result.largestGapMs =
        std::max(result.largestGapMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
    ticker.stop();
    // Read only after idle, so the count includes the last row.
    result.rows = form.fileList().rowCount();
    return result;
}
