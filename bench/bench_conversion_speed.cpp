// 200 one-second stereo WAV files converted through the program's own run, against a plain
// loop that starts sox once per file on the same files. Goal: ratio at most 1.10, which the
// 100 ms poll would miss badly if each file waited out a full poll.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "app/Form1.h"

extern char** environ;

namespace {

constexpr int kFiles = 200;
constexpr int kRounds = 11;

// CPU seconds this process itself has used (not its children).
double ownCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Both start each round from an empty output folder, so neither pays for replacing the
// other's or its own earlier files.
QString emptyFolder(const QString& path) {
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    ::sync();
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    useOffscreenPlatform();
    QApplication app(argc, argv);
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty()) {
        std::fprintf(stderr, "sox is not installed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QStringList sources = makeWavFiles(dir.path(), kFiles, 1.0);
    Form1 form;
    // TONVALE_BENCH_HIDDEN=1 leaves the window unshown, to tell the cost of painting the bar
    // from the rest of the program's work per file.
    const bool hidden = qEnvironmentVariableIsSet("TONVALE_BENCH_HIDDEN");
    if (!hidden) {
        form.show();
    }

    // Each round times both, in alternating order, so the two see the same load of a shared
    // machine; the median of the rounds' ratios is the result.
    std::vector<double> ratios;
    double plain = 1e9;
    double program = 1e9;
    double programCpu = 1e9;
    for (int round = 1; round <= kRounds; ++round) {
        double plainTime = 0;
        double programTime = 0;
        for (int half = 0; half < 2; ++half) {
            if ((round + half) % 2 == 0) {
                plainTime =
                    plainLoop(sox, sources, emptyFolder(dir.filePath(QStringLiteral("plain"))));
                continue;
            }
            const QString outFolder = emptyFolder(dir.filePath(QStringLiteral("program")));
            QElapsedTimer clock;
            const double cpuBefore = ownCpuSeconds();
            clock.start();
            if (!convertThroughWindow(form, sources, outFolder)) {
                std::fprintf(stderr, "the run did not convert every file\n");
                return 1;
            }
            programTime = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            programCpu = std::min(programCpu, ownCpuSeconds() - cpuBefore);
        }
        plain = std::min(plain, plainTime);
        program = std::min(program, programTime);
        ratios.push_back(programTime / plainTime);
        std::printf("round %d: plain %.3f s, program %.3f s, ratio %.3f\n", round, plainTime,
                    programTime, ratios.back());
    }
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 2];
    std::printf("%d one-second stereo files, %d rounds, window %s\n", kFiles, kRounds,
                hidden ? "hidden" : "shown");
    std::printf("plain sox loop, best : %.3f s (%.2f ms per file)\n", plain, plain * 1000 / kFiles);
    std::printf("program's run, best  : %.3f s (%.2f ms per file)\n", program,
                program * 1000 / kFiles);
    std::printf("program's own CPU time in its run: %.3f s (%.2f ms per file)\n", programCpu,
                programCpu * 1000 / kFiles);
    std::printf("added per file, best times: %.2f ms\n", (program - plain) * 1000 / kFiles);
    std::printf("ratio, median of rounds: %.3f (goal <= 1.10) %s\n", ratio,
                ratio <= 1.10 ? "PASS" : "FAIL");
    return ratio <= 1.10 ? 0 : 2;
}
