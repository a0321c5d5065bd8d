// The memory a file's tags cost, run by hand:
//
//   bench_tag_memory
//
// `tonvale --convert -j 1` converts a one-second file without tags, then the same file with one
// large tag, each in a process of its own, in alternating rounds: a 20 MB cover in a WAV's id3
// chunk, a 10 MB comment in an id3 chunk (ID3v2.3 and ID3v2.4), in a LIST/INFO chunk and in a
// FLAC and an Ogg Vorbis file's Vorbis comment. Their peak resident sizes (from wait4) are
// compared: the tag's cost, the difference, against the tag's size (goal: at most 2 times its size,
// the least of the rounds, for each). The program's own peak is measured with sox run apart from
// it (this benchmark stands in for sox and starts the real one in a process the program never
// waits for); with sox, whose own reading of a FLAC or Ogg comment costs several times its size,
// the peak is printed beside it. Ends with 2 when a goal is missed, 1 when it cannot measure.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <taglib/flacfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/TagBytes.h"

extern char** environ;

namespace {

constexpr qint64 kPicture = 20 * 1024 * 1024;
constexpr qint64 kComment = 10 * 1024 * 1024;
constexpr int kRounds = 3;

struct Case {
    const char* what;
    QString plain;  // the same sound without the tag
    QString tagged;
    qint64 tagSize;  // the bytes of the tag's text or picture
};

// A JPEG-like picture, not compressible, of the size given.
QByteArray picture(qint64 size) {
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    return bytes;
}

// Words of plain text, as a long liner note.
QByteArray text(qint64 size) {
    const QByteArray words = "The quick brown fox jumps over the lazy dog. ";
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        bytes += words;
    }
    bytes.truncate(size);
    return bytes;
}

// One second of a sine, 16-bit where the format has a sample size.
bool sox(const QString& path) {
    QStringList arguments{QStringLiteral("-q"),    QStringLiteral("-n"), QStringLiteral("-r"),
                          QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2")};
    if (!path.endsWith(QLatin1String(".ogg"))) {
        arguments << QStringLiteral("-b") << QStringLiteral("16");
    }
    arguments << path << QStringLiteral("synth") << QStringLiteral("1") << QStringLiteral("sine")
              << QStringLiteral("440");
    return QProcess::execute(QStringLiteral("sox"), arguments) == 0;
}

bool withChunks(const QString& plain, const QString& tagged, const QByteArray& chunks) {
    return QFile::copy(plain, tagged) && TagBytes::AppendChunks(tagged, chunks);
}

bool withXiphComment(const QString& plain, const QString& tagged, const QByteArray& comment) {
    if (!QFile::copy(plain, tagged)) {
        return false;
    }
    const QByteArray name = QFile::encodeName(tagged);
    const TagLib::String text(comment.constData());
    if (tagged.endsWith(QLatin1String(".flac"))) {
        TagLib::FLAC::File file(name.constData());
        file.xiphComment(true)->addField("COMMENT", text);
        return file.save();
    }
    TagLib::Ogg::Vorbis::File file(name.constData());
    file.tag()->addField("COMMENT", text);
    return file.save();
}

bool makeSources(const QList<Case>& cases) {
    using TagBytes::Chunk;
    using TagBytes::Id3Tag;
    const QByteArray comment = QByteArray("\0eng\0", 5) + text(kComment);
    const QByteArray utf8Comment = QByteArray("\3eng\0", 5) + text(kComment);
    return sox(cases[0].plain) && sox(cases[4].plain) && sox(cases[5].plain) &&
           withChunks(
               cases[0].plain, cases[0].tagged,
               Chunk("id3 ", Id3Tag(3, {{"TIT2", TagBytes::Latin1Text("Cover")},
                                        {"APIC", TagBytes::PictureBody(picture(kPicture), 3)}}))) &&
           withChunks(cases[1].plain, cases[1].tagged,
                      Chunk("id3 ", Id3Tag(3, {{"TIT2", TagBytes::Latin1Text("Notes")},
                                               {"COMM", comment}}))) &&
           withChunks(cases[2].plain, cases[2].tagged,
                      Chunk("id3 ", Id3Tag(4, {{"TIT2", TagBytes::Latin1Text("Notes")},
                                               {"COMM", utf8Comment}}))) &&
           withChunks(cases[3].plain, cases[3].tagged,
                      TagBytes::InfoChunk({{"INAM", "Notes"}, {"ICMT", text(kComment)}})) &&
           withXiphComment(cases[4].plain, cases[4].tagged, text(kComment)) &&
           withXiphComment(cases[5].plain, cases[5].tagged, text(kComment));
}

// Where the real sox is, for this program standing in for it.
constexpr const char* kRealSox = "TONVALE_BENCH_REAL_SOX";

// Standing in for sox: runs the real one as the child of a process that the program does not
// wait for, so that sox's peak does not count in the program's. Ends as sox ends.
int runSoxApart(char** argv) {
    const char* real = std::getenv(kRealSox);
    int status[2];
    if (!real || ::pipe2(status, O_CLOEXEC) != 0) {
        return 1;
    }
    const pid_t first = ::fork();
    if (first == 0) {
        if (::fork() == 0) {  // left to init, which reaps it
            const pid_t sox = ::fork();
            if (sox == 0) {
                argv[0] = const_cast<char*>(real);
                ::execv(real, argv);
                ::_exit(127);
            }
            int ended = 0;
            const char code = sox > 0 && ::waitpid(sox, &ended, 0) == sox && WIFEXITED(ended)
                                  ? static_cast<char>(WEXITSTATUS(ended))
                                  : 1;
            ::_exit(::write(status[1], &code, 1) == 1 ? 0 : 1);
        }
        ::_exit(0);
    }
    ::close(status[1]);
    ::waitpid(first, nullptr, 0);
    char code = 1;
    return ::read(status[0], &code, 1) == 1 ? code : 1;
}

// This environment with its PATH led by the folder given.
std::vector<QByteArray> environmentWith(const QString& firstOnPath) {
    std::vector<QByteArray> variables;
    for (char** variable = environ; *variable; ++variable) {
        QByteArray entry(*variable);
        if (entry.startsWith("PATH=")) {
            entry.insert(5, QFile::encodeName(firstOnPath) + ':');
        }
        variables.push_back(entry);
    }
    return variables;
}

// The peak resident size of one conversion, in bytes; -1 when it did not convert. The
// environment is this one's, or the one given.
qint64 peakOfConversion(const QString& source, const QString& output,
                        const std::vector<QByteArray>& environment = {}) {
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    const QByteArray program = TONVALE_PROGRAM;
    const QByteArray out = QFile::encodeName(output);
    const QByteArray in = QFile::encodeName(source);
    const char* argv[] = {program.constData(), "--convert",    "-q",   "-j", "1", "-o",
                          out.constData(),     in.constData(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> envp;
    for (const QByteArray& variable : environment) {
        envp.push_back(const_cast<char*>(variable.constData()));
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int failed =
        posix_spawn(&pid, program.constData(), &actions, nullptr, const_cast<char* const*>(argv),
                    environment.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return static_cast<qint64>(usage.ru_maxrss) * 1024;
}

double mb(qint64 bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The least of the rounds' peaks without the tag and with it; false when a conversion failed.
bool leastPeaks(const Case& c, const QString& output, const std::vector<QByteArray>& environment,
                qint64& plainPeak, qint64& taggedPeak) {
    plainPeak = taggedPeak = -1;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 a = peakOfConversion(c.plain, output, environment);
        const qint64 b = peakOfConversion(c.tagged, output, environment);
        if (a < 0 || b < 0) {
            return false;
        }
        plainPeak = plainPeak < 0 ? a : std::min(plainPeak, a);
        taggedPeak = taggedPeak < 0 ? b : std::min(taggedPeak, b);
    }
    return true;
}

double ratioOf(qint64 plainPeak, qint64 taggedPeak, qint64 tagSize) {
    return static_cast<double>(taggedPeak - plainPeak) / static_cast<double>(tagSize);
}

}  // namespace

int main(int, char** argv) {
    if (QFileInfo(QFile::decodeName(argv[0])).fileName() == QLatin1String("sox")) {
        return runSoxApart(argv);
    }
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(work.filePath(QStringLiteral("state"))));
    const auto at = [&](const char* name) { return work.filePath(QString::fromLatin1(name)); };
    const QList<Case> cases = {
        {"a 20 MB cover in an id3 chunk", at("plain.wav"), at("cover.wav"), kPicture},
        {"a 10 MB comment in an ID3v2.3 chunk", at("plain.wav"), at("id3v23.wav"), kComment},
        {"a 10 MB comment in an ID3v2.4 chunk", at("plain.wav"), at("id3v24.wav"), kComment},
        {"a 10 MB comment in LIST/INFO", at("plain.wav"), at("info.wav"), kComment},
        {"a 10 MB comment in a FLAC file", at("plain.flac"), at("comment.flac"), kComment},
        {"a 10 MB comment in an Ogg Vorbis file", at("plain.ogg"), at("comment.ogg"), kComment},
    };
    // Made in a process of its own: a process started from this one takes this one's peak as its
    // own at the start, so this one never holds a tag.
    const pid_t maker = ::fork();
    if (maker == 0) {
        ::_exit(work.isValid() && makeSources(cases) ? 0 : 1);
    }
    int made = -1;
    if (maker < 0 || ::waitpid(maker, &made, 0) != maker || !WIFEXITED(made) ||
        WEXITSTATUS(made) != 0) {
        std::printf("cannot make the sources (is sox installed?)\n");
        return 1;
    }
    // This program, as "sox" first on the PATH, stands in for it.
    const QString realSox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    const QString bin = at("bin");
    if (realSox.isEmpty() || !QDir().mkpath(bin) ||
        !QFile::link(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                     bin + QStringLiteral("/sox"))) {
        std::printf("cannot stand in for sox\n");
        return 1;
    }
    qputenv(kRealSox, QFile::encodeName(realSox));
    const std::vector<QByteArray> apart = environmentWith(bin);
    bool pass = true;
    for (const Case& c : cases) {
        qint64 plainPeak = -1;
        qint64 taggedPeak = -1;
        qint64 plainWithSox = -1;
        qint64 taggedWithSox = -1;
        if (!leastPeaks(c, at("out"), apart, plainPeak, taggedPeak) ||
            !leastPeaks(c, at("out"), {}, plainWithSox, taggedWithSox)) {
            std::printf("%s: a conversion failed\n", c.what);
            return 1;
        }
        const double ratio = ratioOf(plainPeak, taggedPeak, c.tagSize);
        pass = pass && ratio <= 2.0;
        std::printf(
            "%s: peak %.1f MB without it, %.1f MB with it: %.2f times its size (goal: "
            "at most 2.00): %s; with sox's own peak %.2f times\n",
            c.what, mb(plainPeak), mb(taggedPeak), ratio, ratio <= 2.0 ? "PASS" : "FAIL",
            ratioOf(plainWithSox, taggedWithSox, c.tagSize));
    }
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 2;
}
