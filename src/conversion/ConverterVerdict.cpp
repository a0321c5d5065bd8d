#include "conversion/ConverterVerdict.h"

#include <QFileInfo>
#include <QStringList>

#include "conversion/AiffCheck.h"
#include "paths/PathHelpers.h"
#include "shell/ChildProcess.h"

namespace {

// The converter's non-empty lines, without its own name in front ("/usr/bin/sox FAIL ..."
// reads "FAIL ...").
QStringList messageLines(const QString& errorOutput, const QString& converter) {
    const QStringList prefixes = {converter + QLatin1Char(' '),
                                  FileNameOfPath(converter) + QLatin1Char(' ')};
    QStringList lines;
    for (const QString& line : errorOutput.split(QLatin1Char('\n'))) {
        QString message = line.trimmed();
        for (const QString& prefix : prefixes) {
            if (message.startsWith(prefix)) {
                message = message.mid(prefix.size()).trimmed();
                break;
            }
        }
        if (!message.isEmpty()) {
            lines << message;
        }
    }
    return lines;
}

}  // namespace

ConverterVerdict JudgeConversion(const ChildProcess& run, const QString& converter,
                                 const QString& resultFile) {
    const QStringList lines = messageLines(run.errorOutput(), converter);
    const QString first = lines.value(0);
    QString failLine;
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("FAIL"))) {
            failLine = line;
            break;
        }
    }
    if (run.ending() == ChildProcess::Ending::Lost) {
        return {QStringLiteral("the converter's result could not be read"), {}};
    }
    if (run.ending() != ChildProcess::Ending::Exited || run.exitCode() != 0) {
        const QString said = failLine.isEmpty() ? first : failLine;
        return {said.isEmpty()
                    ? QStringLiteral("the converter ended with code %1").arg(run.exitCode())
                    : said,
                {}};
    }
    if (!failLine.isEmpty()) {
        return {failLine, {}};
    }
    if (QFileInfo(resultFile).size() <= 0) {
        return {QStringLiteral("the converter made no output file"), {}};
    }
    if (const QString problem = AiffProblem(resultFile); !problem.isEmpty()) {
        return {problem, {}};
    }
    return {{}, first};
}
