// The memory a file's tags cost, run by hand:
//
//   bench_tag_memory
//
// `tonvale --convert -j 1` converts a one-second WAV file without tags, then the same file with
// a 20 MB cover picture in its id3 chunk, each in a process of its own, in alternating rounds.
// Their peak resident sizes (from wait4) are compared: the picture's cost, the difference,
// against the picture's size (goal: at most 2 times its size, the least of the rounds).
// Ends with 2 when the goal is missed, 1 when it cannot measure.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>

extern char** environ;

namespace {

constexpr qint64 kPicture = 20 * 1024 * 1024;
constexpr int kRounds = 3;

QByteArray be32(quint32 value) {
    const quint32 bytes = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&bytes), 4);
}

QByteArray le32(quint32 value) {
    const quint32 bytes = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&bytes), 4);
}

QByteArray synchsafe(quint32 value) {
    return be32(((value & 0x0FE00000) << 3) | ((value & 0x001FC000) << 2) |
                ((value & 0x00003F80) << 1) | (value & 0x7F));
}

// An ID3v2.3 tag with a title and a JPEG-like front cover of the size given.
QByteArray coverTag(qint64 size) {
    QByteArray picture(size, '\0');
    for (qint64 i = 0; i < size; ++i) {
        picture[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    const QByteArray apic = QByteArray("\0image/jpeg\0\x03\0", 14) + picture;
    const QByteArray title = QByteArray("\0Cover", 6);
    const QByteArray frames = "TIT2" + be32(static_cast<quint32>(title.size())) +
                              QByteArray(2, '\0') + title + "APIC" +
                              be32(static_cast<quint32>(apic.size())) + QByteArray(2, '\0') + apic;
    return "ID3\x03" + QByteArray(2, '\0') + synchsafe(static_cast<quint32>(frames.size())) +
           frames;
}

bool appendId3Chunk(const QString& wav, const QByteArray& tag) {
    QFile file(wav);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    QByteArray bytes = file.readAll();
    bytes += "id3 " + le32(static_cast<quint32>(tag.size())) + tag;
    if (tag.size() % 2) {
        bytes += '\0';
    }
    bytes.replace(4, 4, le32(static_cast<quint32>(bytes.size() - 8)));
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// The peak resident size of one conversion, in bytes; -1 when it did not convert.
qint64 peakOfConversion(const QString& source, const QString& output) {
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
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.constData(), &actions, nullptr,
                                   const_cast<char* const*>(argv), environ);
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

}  // namespace

int main() {
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(work.filePath(QStringLiteral("state"))));
    const QString plain = work.filePath(QStringLiteral("plain.wav"));
    const QString cover = work.filePath(QStringLiteral("cover.wav"));
    // Made in a process of its own: a process started from this one takes this one's peak as its
    // own at the start, so this one never holds the picture.
    const auto makeSources = [&] {
        return work.isValid() &&
               QProcess::execute(
                   QStringLiteral("sox"),
                   {QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("-r"),
                    QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                    QStringLiteral("-b"), QStringLiteral("16"), plain, QStringLiteral("synth"),
                    QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")}) == 0 &&
               QFile::copy(plain, cover) && appendId3Chunk(cover, coverTag(kPicture));
    };
    const pid_t maker = ::fork();
    if (maker == 0) {
        ::_exit(makeSources() ? 0 : 1);
    }
    int made = -1;
    if (maker < 0 || ::waitpid(maker, &made, 0) != maker || !WIFEXITED(made) ||
        WEXITSTATUS(made) != 0) {
        std::printf("cannot make the sources (is sox installed?)\n");
        return 1;
    }
    qint64 plainPeak = -1;
    qint64 coverPeak = -1;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 a = peakOfConversion(plain, work.filePath(QStringLiteral("out")));
        const qint64 b = peakOfConversion(cover, work.filePath(QStringLiteral("out")));
        if (a < 0 || b < 0) {
            std::printf("a conversion failed\n");
            return 1;
        }
        plainPeak = plainPeak < 0 ? a : std::min(plainPeak, a);
        coverPeak = coverPeak < 0 ? b : std::min(coverPeak, b);
    }
    const qint64 extra = coverPeak - plainPeak;
    const double ratio = static_cast<double>(extra) / static_cast<double>(kPicture);
    const bool pass = ratio <= 2.0;
    std::printf("peak without tags: %.1f MB, with a %.0f MB cover: %.1f MB\n", mb(plainPeak),
                mb(kPicture), mb(coverPeak));
    std::printf("the cover costs %.1f MB, %.2f times its size (goal: at most 2.00): %s\n",
                mb(extra), ratio, pass ? "PASS" : "FAIL");
    return pass ? 0 : 2;
}
