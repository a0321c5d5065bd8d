// Runs one conversion in a process of its own, for the tests that need a separate program: as
// another user (permissions), or one that is closed in the middle of a run.
//
//   conversion_helper run <option 1|1k|2> <folder> <row>...
//       clicks "Start Converting", waits for the run to end and prints each box's text, one per
//       line (newlines as "\n"). "1k" is the chosen folder with "Keep sub-folders" ticked; a
//       row "--root=<folder>" gives the rows after it that root.
//   conversion_helper close-during-run <close file> <option 1|2> <folder> <row>...
//       closes the window, as its user does, once the close file exists (the test makes it when
//       the run is where it wants it); prints "closing", then "closed" once the close has
//       returned and no converter is left, or "closed with a converter left".
#include <sys/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cerrno>
#include <cstdio>

#include "app/Form1.h"
#include "common/FileList.h"
#include "conversion/ConversionRun.h"
#include "support/FoundControls.h"
#include "support/ScriptedDialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool closeDuringRun =
        !arguments.isEmpty() && arguments[0] == QLatin1String("close-during-run");
    const QString closeFile = closeDuringRun ? arguments.value(1) : QString();
    arguments = arguments.mid(closeDuringRun ? 2 : 1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: %s run|close-during-run <close file> 1|2 folder row...\n",
                     argv[0]);
        return 2;
    }
    const QString option = arguments[0];
    ScopedScriptedDialogs scripted;
    Form1 form;
    if (option == QLatin1String("2")) {
        ui(form).Option2->setChecked(true);
    } else {
        ui(form).Option1->setChecked(true);
        ui(form).Check1->setChecked(option == QLatin1String("1k"));
    }
    ui(form).Text1->setText(arguments[1]);
    QString root;
    for (const QString& row : arguments.mid(2)) {
        if (row.startsWith(QLatin1String("--root="))) {
            root = row.mid(7);
        } else {
            form.fileList().AppendFileRow(row, root);
        }
    }
    form.show();

    if (closeDuringRun) {
        auto* watch = new QTimer(&form);
        QObject::connect(watch, &QTimer::timeout, &form, [&form, watch, closeFile] {
            if (!QFileInfo::exists(closeFile)) {
                return;
            }
            watch->stop();
            std::printf("closing\n");
            std::fflush(stdout);
            form.close();
            // The converters are this program's children: none is left, running or unreaped,
            // once the close has ended them.
            siginfo_t child{};
            const bool noneLeft =
                ::waitid(P_ALL, 0, &child, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD;
            std::printf(noneLeft ? "closed\n" : "closed with a converter left\n");
            std::fflush(stdout);
        });
        watch->start(10);
    }
    // A loop of its own: quitting the application would close the window, which ends the
    // program the way the user's close does.
    QEventLoop untilDone;
    QObject::connect(&form.conversionRun(), &ConversionRun::convertingChanged, &untilDone,
                     [&untilDone](bool converting) {
                         if (!converting) {
                             untilDone.quit();
                         }
                     });
    ui(form).PushButton2->click();
    if (form.conversionRun().IsConverting()) {
        untilDone.exec();
    }
    for (const ScriptedDialogs::Box& box : scripted->messages()) {
        QString text = box.text;
        std::printf("%s\n", qPrintable(text.replace(QLatin1Char('\n'), QLatin1String("\\n"))));
    }
    return 0;
}
