// 400 one-second stereo WAV files, each with a LIST/INFO chunk and a small picture, converted
// through the program's own run (window shown), against `xargs -P N` running sox on the same files
// with the same N, the number of converters the program runs at once. Goal: ratio at most 1.05,
// median of alternating rounds. Also printed: the ratio against a plain loop that runs one sox at a
// time (about 1/N on N idle cores).
//
//   bench_conversion_speed [--files N] [--seconds S] [--rounds R] [--sub-folders F]
//       --sub-folders F: the files lie in F folders below one root (a library), the program
//       keeps them there with "Keep sub-folders" ticked, and the shell's version makes the
//       result folders with `mkdir -p` before its xargs.
//   bench_conversion_speed --one-batch --files N --seconds S
//       converts one batch through the window and prints "seconds <t> accessibility <0|1>",
//       for bench/accessibility_cost.sh.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "app/Form1.h"
#include "conversion/Converter.h"

extern char** environ;

namespace {

struct Options {
    int files = 400;
    double seconds = 1.0;
    int rounds = 5;
    bool oneBatch = false;
    int subFolders = 0;
};

Options parse(const QStringList& arguments) {
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QString value = arguments.value(i + 1);
        if (argument == QLatin1String("--one-batch")) {
            options.oneBatch = true;
        } else if (argument == QLatin1String("--files")) {
            options.files = value.toInt();
            ++i;
        } else if (argument == QLatin1String("--seconds")) {
            options.seconds = value.toDouble();
            ++i;
        } else if (argument == QLatin1String("--sub-folders")) {
            options.subFolders = value.toInt();
            ++i;
        } else if (argument == QLatin1String("--rounds")) {
            options.rounds = value.toInt();
            ++i;
        }
    }
    return options;
}

double secondsSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double plainLoop(const QString& sox, const QStringList& sources, const QString& outFolder) {
    const QByteArray program = sox.toLocal8Bit();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < sources.size(); ++i) {
        QByteArray source = sources[i].toLocal8Bit();
        QByteArray output = (outFolder + QStringLiteral("/plain-%1.aif").arg(i)).toLocal8Bit();
        QByteArray name = program;
        char* argv[] = {name.data(), source.data(), output.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0) {
            return -1;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Flushed to the disk, as the program flushes each result.
        const int written = ::open(output.constData(), O_RDONLY | O_CLOEXEC);
        if (written >= 0) {
            ::fsync(written);
            ::close(written);
        }
    }
    return secondsSince(clock);
}

// The folder of a source below the root, with its "/"; empty for a flat batch.
QString subFolderOf(const QString& source, const QString& root) {
    if (root.isEmpty()) {
        return {};
    }
    const QString relative = QDir(root).relativeFilePath(source);
    return relative.left(relative.lastIndexOf(QLatin1Char('/')) + 1);
}

// Spreads the files over count folders below root, as albums of a library; their new paths.
QStringList spreadOverFolders(const QStringList& sources, const QString& root, int count) {
    QStringList moved;
    for (int i = 0; i < sources.size(); ++i) {
        const QString folder = root + QStringLiteral("/Artist %1/Album").arg(i % count + 1);
        QDir().mkpath(folder);
        moved << folder + QLatin1Char('/') + QFileInfo(sources[i]).fileName();
        QFile::rename(sources[i], moved.last());
    }
    return moved;
}

// xargs -P parallel runs sox on (source, result) pairs read from a list made beforehand, each
// result then flushed with `sync FILE` (the program flushes each of its own). With
// a root, results keep the sources' folders below it, made first with `mkdir -p`.
double xargsParallel(const QString& sox, const QStringList& sources, const QString& outFolder,
                     int parallel, const QString& root) {
    QByteArray pairs;
    QStringList folders;
    for (int i = 0; i < sources.size(); ++i) {
        const QString subFolder = subFolderOf(sources[i], root);
        if (!subFolder.isEmpty() && !folders.contains(outFolder + QLatin1Char('/') + subFolder)) {
            folders << outFolder + QLatin1Char('/') + subFolder;
        }
        pairs += sources[i].toLocal8Bit() + '\0' +
                 (outFolder + QLatin1Char('/') + subFolder + QStringLiteral("xargs-%1.aif").arg(i))
                     .toLocal8Bit() +
                 '\0';
    }
    QFile list(outFolder + QStringLiteral("/pairs"));
    list.open(QIODevice::WriteOnly);
    list.write(pairs);
    list.close();
    QElapsedTimer clock;
    clock.start();
    if (!folders.isEmpty() && QProcess::execute(QStringLiteral("mkdir"),
                                                QStringList{QStringLiteral("-p")} + folders) != 0) {
        return -1;
    }
    const int code = QProcess::execute(
        QStringLiteral("xargs"),
        {QStringLiteral("-0"), QStringLiteral("-n"), QStringLiteral("2"), QStringLiteral("-P"),
         QString::number(parallel), QStringLiteral("-a"), list.fileName(), QStringLiteral("sh"),
         QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" \"$2\" && sync \"$2\""), sox});
    return code == 0 ? secondsSince(clock) : -1;
}

// Both start each round from an empty output folder, so none pays for replacing files.
QString emptyFolder(const QString& path) {
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    ::sync();
    return path;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    prepareBenchEnvironment();
    QApplication app(argc, argv);
    const Options options = parse(app.arguments());
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty()) {
        std::fprintf(stderr, "sox is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    // Tagged, so the program carries tags over as users' files make it do.
    QStringList sources = makeWavFiles(dir.path(), options.files, options.seconds, true);
    const QString root =
        options.subFolders > 0 ? dir.filePath(QStringLiteral("Library")) : QString();
    if (!root.isEmpty()) {
        sources = spreadOverFolders(sources, root, options.subFolders);
    }
    Form1 form;
    form.show();
    const auto programRun = [&] {
        const QString outFolder = emptyFolder(dir.filePath(QStringLiteral("program")));
        QElapsedTimer clock;
        clock.start();
        return convertThroughWindow(form, sources, outFolder, root) ? secondsSince(clock) : -1.0;
    };

    if (options.oneBatch) {
        const double seconds = programRun();
        std::printf("seconds %.4f accessibility %d\n", seconds, QAccessible::isActive() ? 1 : 0);
        return seconds < 0 ? 1 : 0;
    }

    const int parallel = Converter::ParallelConversions();
    std::vector<double> againstXargs;
    std::vector<double> againstPlain;
    for (int round = 1; round <= options.rounds; ++round) {
        // The order turns each round, so all three see the same load of a shared machine.
        double times[3] = {};
        for (int turn = 0; turn < 3; ++turn) {
            switch ((round + turn) % 3) {
                case 0:
                    times[0] = programRun();
                    break;
                case 1:
                    times[1] = xargsParallel(sox, sources,
                                             emptyFolder(dir.filePath(QStringLiteral("xargs"))),
                                             parallel, root);
                    break;
                default:
                    times[2] =
                        plainLoop(sox, sources, emptyFolder(dir.filePath(QStringLiteral("plain"))));
                    break;
            }
        }
        if (times[0] < 0 || times[1] < 0 || times[2] < 0) {
            std::fprintf(stderr, "a run did not convert every file\n");
            return 1;
        }
        againstXargs.push_back(times[0] / times[1]);
        againstPlain.push_back(times[0] / times[2]);
        std::printf("round %d: program %.3f s, xargs -P %d %.3f s, one at a time %.3f s\n", round,
                    times[0], parallel, times[1], times[2]);
    }
    const double ratio = median(againstXargs);
    std::printf(
        "%d tagged stereo files of %.2f s in %d folders, %d rounds, %d converters at once, window "
        "shown\n",
        options.files, options.seconds, std::max(options.subFolders, 1), options.rounds, parallel);
    std::printf("against one sox at a time, median: %.3f (about 1/%d expected on idle cores)\n",
                median(againstPlain), parallel);
    std::printf("against xargs -P %d, median: %.3f (goal <= 1.05) %s\n", parallel, ratio,
                ratio <= 1.05 ? "PASS" : "FAIL");
    return ratio <= 1.05 ? 0 : 2;
}
