#include "conversion/FailureReport.h"

#include <QStringList>

#include "shell/BoxText.h"

void FailureReport::add(const QString& source, const QString& reason) {
    failures_.append({source, reason});
}

void FailureReport::addWarning(const QString& source, const QString& warning) {
    warnings_.append({source, warning});
}

namespace {

QString section(const QString& heading, const auto& entries) {
    QStringList lines;
    for (const auto& entry : entries) {
        lines << entry.source + QStringLiteral(": ") + entry.reason;
    }
    return QStringLiteral("\r\n\r\n") + heading + ListCutShort(lines, FailureReport::kListed);
}

}  // namespace

QString FailureReport::doneText() const {
    QString text = QStringLiteral("Done.");
    if (!failures_.isEmpty()) {
        text += section(failures_.size() == 1
                            ? QStringLiteral("1 file was not converted:")
                            : QStringLiteral("%1 files were not converted:").arg(failures_.size()),
                        failures_);
    }
    if (!warnings_.isEmpty()) {
        text += section(
            warnings_.size() == 1
                ? QStringLiteral("1 file was converted with a warning:")
                : QStringLiteral("%1 files were converted with a warning:").arg(warnings_.size()),
            warnings_);
    }
    return text;
}

QString FailureReport::firstLine(const QString& errorOutput) {
    const QStringList lines = errorOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            return trimmed;
        }
    }
    return {};
}
