#include "cli/RunPrinter.h"

#include <QTimer>

#include "shell/ConsoleDialogs.h"

void RunPrinter::refused(const QString& message, MsgIcon icon) {
    ConsoleDialogs::print(out_, quiet_, message, QString(), icon);
}

void RunPrinter::ended(const RunOutcome& outcome, std::function<void()> seen) {
    ConsoleDialogs::print(out_, quiet_, outcome.text, outcome.details, outcome.icon);
    QTimer::singleShot(0, std::move(seen));
}
