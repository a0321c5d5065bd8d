#include <QApplication>

#include "app/Form1.h"
#include "app/Startup.h"

int main(int argc, char* argv[]) {
    if (!Startup::displayAvailable()) {
        return Startup::reportNoDisplay();
    }
    QApplication app(argc, argv);
    Form1 form;
    form.Form_Load();
    form.show();
    return app.exec();
}
