#include "cli/RunPrinter.h"

#include <QTimer>

#include "shell/ConsoleDialogs.h"

void RunPrinter::refused(const QString& message, MsgIcon icon) {
    ConsoleDialogs::print(out_, quiet_, message, QString(), icon);
}

void RunPrinter::ended(const RunOutcome& outcome, std::function<void()> seen) {
    // The box's first line ("Done." and the counts) is left to the batch's closing line.
    if (!outcome.details.isEmpty()) {
        ConsoleDialogs::print(out_, quiet_, outcome.details, QString(), outcome.icon);
    }
    QTimer::singleShot(0, std::move(seen));
}
