#include <QApplication>
#include <QTimer>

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
    // Once the window shows, so that it repaints while a folder handed over is walked.
    QTimer::singleShot(0, &form, [&form, opened] { OpenWith::addPaths(form, opened); });
    return app.exec();
}
