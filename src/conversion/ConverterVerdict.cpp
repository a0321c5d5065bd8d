/*
 * Turns a finished converter run into a verdict. Its error output is split into lines, each
 * stripped of the converter's name, with the hidden temporary name shown as the result's own. The
 * run's ending, its exit code and the first FAIL line then decide the failure. Only when there is
 * none do the WARN lines become the warnings, with clipping counts reworded and each kept once.
 */
#include "conversion/ConverterVerdict.h"

#include <QLocale>
#include <QRegularExpression>
#include <cstring>

#include "paths/PathHelpers.h"
#include "shell/ChildProcess.h"

namespace {

const QString kFail = QStringLiteral("FAIL ");
const QString kWarn = QStringLiteral("WARN ");

// The converter's non-empty lines, without its own name in front ("/usr/bin/sox FAIL ..."
// reads "FAIL ..."), and with the hidden name it wrote to shown as the result's own.
QStringList messageLines(const ChildProcess& run, const QString& converter,
                         const QString& temporary, const QString& result) {
    // Both prefixes are tried because the converter may name itself by full path or bare name:
    // "/usr/bin/sox FAIL x" and "sox FAIL x" both read "FAIL x".
    const QStringList prefixes = {converter + QLatin1Char(' '),
                                  FileNameOfPath(converter) + QLatin1Char(' ')};
    QStringList lines;
    for (const QString& line : run.errorOutput().split(QLatin1Char('\n'))) {
        QString message = line.trimmed();
        for (const QString& prefix : prefixes) {
            if (message.startsWith(prefix)) {
                // Only the first matching prefix is removed, and the space after it is trimmed.
                message = message.mid(prefix.size()).trimmed();
                break;
            }
        }
        if (!temporary.isEmpty()) {
            message.replace(temporary, result);
        }
        if (!message.isEmpty()) {
            lines << message;
        }
    }
    return lines;
}

// Every warning once, those about clipping first and said for people.
QStringList warningsOf(const QStringList& lines) {
    QStringList clipping;
    QStringList others;
    for (const QString& line : lines) {
        if (!line.startsWith(kWarn)) {
            continue;
        }
        const QString said = ClippingSaidForPeople(line);
        // A line that ClippingSaidForPeople reworded is a clipping warning; an unchanged one goes
        // to the others. Duplicates are compared after rewording, so two identical clipping lines
        // are listed once.
        QStringList& into = said != line ? clipping : others;
        if (!into.contains(said)) {
            into << said;
        }
    }
    return clipping + others;
}

QString signalName(int number) {
    // When strsignal gives no name, the number is shown instead, as "signal 42".
    const char* name = ::strsignal(number);
    return name ? QString::fromLocal8Bit(name) : QStringLiteral("signal %1").arg(number);
}

}  // namespace

QString GroupedNumber(qint64 number) {
    // Fixed to US English so the separator is a comma whatever the user's locale: 2646000 reads
    // "2,646,000".
    QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(number);
}

QString ClippingSaidForPeople(const QString& line) {
    // Matches both "clipped 1 sample" and "clipped 2871 samples"; the count is the first captured
    // group.
    static const QRegularExpression clipped(QStringLiteral("\\bclipped (\\d+) samples?\\b"));
    const QRegularExpressionMatch match = clipped.match(line);
    // Both tests are needed: a line that mentions clipping but is not a WARN line stays as it is.
    if (!line.startsWith(kWarn) || !match.hasMatch()) {
        return line;
    }
    const qint64 count = match.captured(1).toLongLong();
    // Worked: a WARN line saying "clipped 2871 samples" becomes "2,871 samples were clipped: the
    // source goes beyond full scale".
    return count == 1 ? QStringLiteral("1 sample was clipped: the source goes beyond full scale")
                      : QStringLiteral("%1 samples were clipped: the source goes beyond full scale")
                            .arg(GroupedNumber(count));
}

ConverterVerdict JudgeConversion(const ChildProcess& run, const QString& converter,
                                 const QString& temporary, const QString& result) {
    const QStringList lines = messageLines(run, converter, temporary, result);
    QString failLine;
    for (const QString& line : lines) {
        if (line.startsWith(kFail)) {
            failLine = line;
            break;
        }
    }
    // A lost or killed run fails on its ending alone, whatever its output said, and such a failure
    // carries no warnings.
    switch (run.ending()) {
        case ChildProcess::Ending::Lost:
            return {QStringLiteral("the converter's result could not be read"), {}};
        case ChildProcess::Ending::Killed:
            return {QStringLiteral("the converter was ended by a signal (%1)")
                        .arg(signalName(run.signalNumber())),
                    {}};
        default:
            break;
    }
    if (run.exitCode() != 0) {
        // The FAIL line is preferred, then the first message line, then the bare code: exit 2 with
        // no output reads "the converter ended with code 2".
        const QString said = failLine.isEmpty() ? lines.value(0) : failLine;
        return {said.isEmpty()
                    ? QStringLiteral("the converter ended with code %1").arg(run.exitCode())
                    : said,
                {}};
    }
    // Covers SoX printing FAIL yet exiting with 0.
    if (!failLine.isEmpty()) {
        return {failLine, {}};
    }
    return {{}, warningsOf(lines)};
}
