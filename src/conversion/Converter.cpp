/*
 * Finds SoX on PATH and words the message for when it is missing. It also builds each conversion's
 * argument list, with paths prefixed so SoX takes them as plain names, and reads from the settings
 * how many conversions run at once.
 */
#include "conversion/Converter.h"

#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "settings/Settings.h"

namespace Converter {

QString Find() {
    return QStandardPaths::findExecutable(QStringLiteral("sox"));
}

QString missingMessage() {
    return QStringLiteral(
        "The sound converter program \"sox\" was not found, so nothing was converted.\r\n"
        "Please install the Debian package \"sox\" (sudo apt install sox) and try again.");
}

QString Argument(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) {
        return path;
    }
    // A relative path keeps its meaning behind "./": "-x.wav" becomes "./-x.wav", which no longer
    // begins with "-".
    return QStringLiteral("./") + path;
}

int ParallelConversions() {
    bool isNumber = false;
    const int wanted = Settings::read(Settings::kParallelConversions).trimmed().toInt(&isNumber);
    // Worked: a setting of " 8 " gives 8; "0", "-3" or "eight" fall back to the core count; 100 is
    // clamped to 64.
    const int count = isNumber && wanted > 0 ? wanted : QThread::idealThreadCount();
    return std::clamp(count, 1, kMostParallelConversions);
}

QStringList CommandLine(const QString& converter, const QString& source, const QString& output) {
    return {converter,        QStringLiteral("--no-glob"),
            Argument(source), QStringLiteral("--comment"),
            QString(),        Argument(output)};
}

}  // namespace Converter
