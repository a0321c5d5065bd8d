#include "support/SoundFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace SoundFiles {

QString realSox() {
    // Searched for once, on the first call; later changes to PATH do not change it.
    static const QString path = QStandardPaths::findExecutable(QStringLiteral("sox"));
    return path;
}

QByteArray output(const QStringList& command, int* exitCode) {
    QProcess process;
    // Standard error is kept apart, so only the program's own output is returned or hashed.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(command.first(), command.mid(1));
    process.waitForFinished(-1);
    // A crash reports -1, so callers that test for 0 treat it as a failure.
    if (exitCode) {
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return process.readAllStandardOutput();
}

bool sox(const QStringList& arguments) {
    int code = -1;
    output(QStringList{realSox()} + arguments, &code);
    return code == 0;
}

long long soxi(const QString& flag, const QString& path) {
    // soxi is found by name through PATH; output that does not parse as a number reads as 0.
    return output({QStringLiteral("soxi"), flag, path}).trimmed().toLongLong();
}

QByteArray samples(const QString& path) {
    // Decodes to raw signed 32-bit samples on standard output, so files whose headers or sample
    // formats differ hash alike when their samples agree.
    return QCryptographicHash::hash(
        output({realSox(), path, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"),
                QStringLiteral("signed"), QStringLiteral("-b"), QStringLiteral("32"),
                QStringLiteral("-")}),
        QCryptographicHash::Sha256);
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString makeWav(const QString& folder, const QString& name, double seconds) {
    const QString plain = folder + QStringLiteral("/plain-making.wav");
    // 8000 Hz, two channels, 16 bits of white noise; the default 0.2 s gives 1600 frames.
    if (!sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
              QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"),
              plain, QStringLiteral("synth"), QString::number(seconds),
              QStringLiteral("whitenoise")})) {
        return {};
    }
    const QString path = folder + QLatin1Char('/') + name;
    QFile::rename(plain, path);
    return path;
}

QString makeAiff(const QString& folder, const QString& name) {
    const QString path = folder + QLatin1Char('/') + name;
    return sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), path,
                QStringLiteral("synth"), QStringLiteral("0.1"), QStringLiteral("sine"),
                QStringLiteral("440")})
               ? path
               : QString();
}

}  // namespace SoundFiles

StandInConverter::StandInConverter(const QByteArray& script) : previousPath_(qgetenv("PATH")) {
    SoundFiles::realSox();  // looked up while PATH still leads to it
    QFile file(path());
    // A short write counts as a failure too, so the script is never left half written.
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size()) {
        qFatal("cannot write the stand-in converter");
    }
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                        QFile::ExeOther);
    qputenv("PATH", bin_.path().toLocal8Bit() + ':' + previousPath_);
}

StandInConverter::~StandInConverter() {
    qputenv("PATH", previousPath_);
}

QString StandInConverter::path() const {
    return bin_.filePath(QStringLiteral("sox"));
}

QStringList logLines(const QString& log) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};  // nothing logged yet
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
