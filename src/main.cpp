#include <QApplication>
#include <QtConcurrent>

#include "app/CommandLine.h"
#include "app/CommandLineOptions.h"
#include "app/Form1.h"
#include "app/OpenWith.h"
#include "app/Startup.h"
#include "conversion/ResultJournal.h"
#include "shell/TerminationRequests.h"

int main(int argc, char* argv[]) {
    Startup::restoreChildSignal();
    // Decided before any toolkit starts: the command line needs no display.
    if (CommandLine::Requested(argc, argv)) {
        return CommandLine::Run(argc, argv);
    }
    if (!Startup::displayAvailable()) {
        return Startup::reportNoDisplay();
    }
    QApplication app(argc, argv);
    const QStringList opened = OpenWith::pathsFromArguments(argc, argv);
    // Hidden results left by a run of a program that was killed or crashed.
    (void)QtConcurrent::run(ResultJournal::clearAbandoned);
    Form1 form;
    // Asked to end from outside, the program ends as when its window is closed.
    if (TerminationRequests* requests = TerminationRequests::install(&app)) {
        QObject::connect(requests, &TerminationRequests::requested, &form, &QWidget::close);
    }
    form.Form_Load();
    form.show();
    // Walked on the worker: the window shows and answers meanwhile.
    OpenWith::addPaths(form, opened);
    return app.exec();
}
