/*
 * Collects the failed and the warned files with their rows as they arrive, then builds the closing
 * text. That text is "Done.", then an optional line about a stopped run, then one section for each
 * list that is not empty. Each section is sorted back into row order and cut short at kListed
 * names by ListCutShort.
 */
#include "conversion/FailureReport.h"

#include <QStringList>
#include <algorithm>

#include "shell/BoxText.h"

void FailureReport::add(int row, const QString& source, const QString& reason) {
    failures_.append({row, source, reason});
}

void FailureReport::addWarning(int row, const QString& source, const QString& warning) {
    warnings_.append({row, source, warning});
}

namespace {

// The entries are taken by value, so sorting a copy leaves the stored lists in arrival order.
QString section(const QString& heading, auto entries) {
    // A stable sort keeps entries with the same row in the order they were added.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.row < b.row; });
    QStringList lines;
    for (const auto& entry : entries) {
        lines << entry.source + QStringLiteral(": ") + entry.reason;
    }
    return QStringLiteral("\r\n\r\n") + heading + ListCutShort(lines, FailureReport::kListed);
}

}  // namespace

QString FailureReport::doneText(const QString& stopped) const {
    QString text = QStringLiteral("Done.");
    if (!stopped.isEmpty()) {
        text += QStringLiteral("\r\n\r\n") + stopped;
    }
    if (!failures_.isEmpty()) {
        // Worked: one failure is headed "1 file was not converted:", three are headed "3 files
        // were not converted:".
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
