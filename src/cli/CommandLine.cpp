#include "cli/CommandLine.h"

#include <signal.h>

#include <QCoreApplication>
#include <QtConcurrent>
#include <variant>

#include "cli/CommandLineOptions.h"
#include "cli/ConsoleBatch.h"
#include "conversion/Converter.h"
#include "conversion/ResultJournal.h"
#include "paths/PathHelpers.h"
#include "shell/ConsoleDialogs.h"
#include "shell/TerminationRequests.h"

namespace CommandLine {

namespace {

// A refusal before anything started: one line, and the usage error's status.
int Refuse(QString message) {
    PrintMessage(message.replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    return kUsageError;
}

// True when whatever started the program ignores HUP (nohup): the batch is to outlive its
// terminal.
bool HangUpIgnored() {
    struct sigaction current {};
    return ::sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

int Run(int argc, char* argv[]) {
    // A reader that went away (| head -1) is told by a failed write, which ends the batch as
    // Stop does, rather than by a signal that would end it with a result still hidden.
    ::signal(SIGPIPE, SIG_IGN);
    // No display is needed, nor any part of the toolkit's windows.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tonvale"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TONVALE_VERSION));
    const std::variant<Options, int> parsed = ParseOptions(app, argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    const Options& options = std::get<Options>(parsed);
    installDialogs(std::make_unique<ConsoleDialogs>(options.quiet));

    if (!options.outputFolder.isEmpty()) {
        const std::optional<bool> folder = IsFolder(options.outputFolder);
        if (!folder) {
            return Refuse(
                QStringLiteral("the output folder %1 does not exist.").arg(options.outputFolder));
        }
        if (!*folder) {
            return Refuse(
                QStringLiteral("the output folder %1 is not a folder.").arg(options.outputFolder));
        }
    }
    if (Converter::Find().isEmpty()) {
        return Refuse(Converter::missingMessage());
    }
    // Hidden results left by a run of a program that was killed or crashed.
    (void)QtConcurrent::run(ResultJournal::clearAbandoned);

    ConsoleBatch batch(options);
    QObject::connect(&batch, &ConsoleBatch::ended, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    const bool keepOnHangUp = HangUpIgnored();
    if (TerminationRequests* requests = TerminationRequests::install(&app)) {
        QObject::connect(requests, &TerminationRequests::requested, &batch,
                         &ConsoleBatch::interrupt);
    }
    if (keepOnHangUp) {
        ::signal(SIGHUP, SIG_IGN);
    }
    batch.start();
    return QCoreApplication::exec();
}

}  // namespace CommandLine
