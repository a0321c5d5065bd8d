#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Real sound files for the conversion tests, made and read back with the real sox.
namespace SoundFiles {

// The real sox, found on PATH before any stand-in is put in front of it.
QString realSox();
// Runs a program directly and returns its standard output.
QByteArray output(const QStringList& command, int* exitCode = nullptr);
// Runs sox with the arguments; true when it exited with 0.
bool sox(const QStringList& arguments);
// A number soxi reports of a file ("-r" rate, "-c" channels, "-s" sample frames).
long long soxi(const QString& flag, const QString& path);
// A hash of the samples as 32-bit integers, whatever the file's own format.
QByteArray samples(const QString& path);
// A hash of the file's bytes; empty when it cannot be read.
QByteArray fileHash(const QString& path);
// A short stereo WAV made by sox, under any name (made under a plain one, then renamed).
QString makeWav(const QString& folder, const QString& name, double seconds = 0.2);
// A short mono AIFF made by sox (a template for stand-in converters); empty when sox failed.
QString makeAiff(const QString& folder, const QString& name);

}  // namespace SoundFiles

// A stand-in for the converter: a shell script named "sox" first on PATH while this lives. It
// is called as sox --no-glob <source> --comment "" <result>; in the script "$2" is the source and
// "$5" the result file to write.
class StandInConverter {
public:
    explicit StandInConverter(const QByteArray& script);
    ~StandInConverter();
    StandInConverter(const StandInConverter&) = delete;
    StandInConverter& operator=(const StandInConverter&) = delete;
    // A folder of its own, for logs and templates.
    QString folder() const { return bin_.path(); }
    QString path() const;

private:
    QTemporaryDir bin_;
    QByteArray previousPath_;
};

// The lines of a log a stand-in converter wrote.
QStringList logLines(const QString& log);
