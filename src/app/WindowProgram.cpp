#include "app/WindowProgram.h"

#include <QApplication>
#include <QtConcurrent>

#include "app/Form1.h"
#include "app/OpenWith.h"
#include "app/QtDialogs.h"
#include "app/SessionBusAddress.h"
#include "app/Startup.h"
#include "conversion/ResultJournal.h"
#include "shell/TerminationRequests.h"

int RunWindowProgram(int argc, char* argv[]) {
    if (!Startup::displayAvailable()) {
        return Startup::reportNoDisplay();
    }
    KeepToAnExistingSessionBus();
    QApplication app(argc, argv);
    const QStringList opened = OpenWith::pathsFromArguments(argc, argv);
    // Hidden results left by a run of a program that was killed or crashed.
    (void)QtConcurrent::run(ResultJournal::clearAbandoned);
    Form1 form;
    installDialogs(std::make_unique<QtDialogs>(&form));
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
