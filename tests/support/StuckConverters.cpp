#include "support/StuckConverters.h"

#include <signal.h>

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cerrno>

#include "support/SoundFiles.h"

QByteArray stuckConverterScript(const QString& pidLog, const QString& templateAiff,
                                const QString& onTerm) {
    return QStringLiteral(
               "#!/bin/sh\n"
               "echo \"$$ $(basename \"$2\")\" >> '%1'\n"
               "case $(basename \"$2\") in\n"
               "  piped*) cp '%2' \"$5\"; rm \"$2\"; mkfifo \"$2\"; exit 0;;\n"
               "esac\n"
               "%3\n"
               "echo partial > \"$5\"\n"
               "while :; do sleep 0.05; done\n")
        .arg(pidLog, templateAiff, onTerm)
        .toUtf8();
}

bool stuckConvertersInPlace(const QString& folder, const QString& pidLog, int count) {
    const QStringList started = logLines(pidLog);
    // A missing or extra line in the log fails the check.
    if (started.size() != count) {
        return false;
    }
    for (const QString& line : started) {
        const QString pid = line.section(QLatin1Char(' '), 0, 0);
        if (line.section(QLatin1Char(' '), 1).startsWith(QLatin1String("piped")) &&
            !processGone(pid)) {
            return false;
        }
    }
    const QFileInfoList parts =
        QDir(folder).entryInfoList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden);
    // Only result parts that have data count; QDir::Hidden also lists names that begin with a dot.
    return std::count_if(parts.cbegin(), parts.cend(),
                         [](const QFileInfo& part) { return part.size() > 0; }) == count;
}

bool processGone(const QString& pid) {
    // Signal 0 only probes for the process; ESRCH means there is no such process. A zombie that
    // has not been reaped still answers, so this becomes true only after reaping.
    return ::kill(pid.toInt(), 0) != 0 && errno == ESRCH;
}
