#include <QApplication>

#include "app/Form1.h"
#include "app/OpenWith.h"
#include "app/Startup.h"

int main(int argc, char* argv[]) {
    if (!Startup::displayAvailable()) {
        return Startup::reportNoDisplay();
    }
    Startup::restoreChildSignal();
    QApplication app(argc, argv);
    const QStringList opened = OpenWith::pathsFromArguments(argc, argv);
    Form1 form;
    form.Form_Load();
    form.show();
    // Walked on the worker: the window shows and answers meanwhile.
    OpenWith::addPaths(form, opened);
    return app.exec();
}
