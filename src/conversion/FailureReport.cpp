#include "conversion/FailureReport.h"

#include <QStringList>

void FailureReport::add(const QString& source, const QString& reason) {
    failures_.append({source, reason});
}

QString FailureReport::doneText() const {
    QString text = QStringLiteral("Done.");
    if (failures_.isEmpty()) {
        return text;
    }
    text += failures_.size() == 1
                ? QStringLiteral("\r\n\r\n1 file was not converted:")
                : QStringLiteral("\r\n\r\n%1 files were not converted:").arg(failures_.size());
    for (qsizetype i = 0; i < failures_.size() && i < kListed; ++i) {
        text += QStringLiteral("\r\n") + failures_[i].source + QStringLiteral(": ") +
                failures_[i].reason;
    }
    if (failures_.size() > kListed) {
        text += QStringLiteral("\r\nand %1 more").arg(failures_.size() - kListed);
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
