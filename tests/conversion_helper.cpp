// Runs one conversion in a process of its own, for the tests that need a separate program: as
// another user (permissions), or one that is closed in the middle of a run.
//
//   conversion_helper run <option 1|1k|2> <folder> <row>...
//       clicks "Start Converting", waits for the run to end and prints each box's text, one per
//       line (newlines as "\n"). "1k" is the chosen folder with "Keep sub-folders" ticked; a
//       row "--root=<folder>" gives the rows after it that root.
//   conversion_helper close-during-run <option 1|2> <folder> <row>...
//       closes the window once the first converter has begun its result, with the program's
//       own ending.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "app/Form1.h"
#include "common/FileList.h"
#include "conversion/ConversionRun.h"
#include "support/FoundControls.h"
#include "support/ScriptedDialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: %s run|close-during-run 1|2 folder row...\n", argv[0]);
        return 2;
    }
    ScopedScriptedDialogs scripted;
    Form1 form;
    if (arguments[2] == QLatin1String("2")) {
        ui(form).Option2->setChecked(true);
    } else {
        ui(form).Option1->setChecked(true);
        ui(form).Check1->setChecked(arguments[2] == QLatin1String("1k"));
    }
    ui(form).Text1->setText(arguments[3]);
    QString root;
    for (const QString& row : arguments.mid(4)) {
        if (row.startsWith(QLatin1String("--root="))) {
            root = row.mid(7);
        } else {
            form.fileList().AppendFileRow(row, root);
        }
    }
    form.show();

    if (arguments[1] == QLatin1String("close-during-run")) {
        // Closed as a user would once the first converter is at work: it has begun to write
        // its unfinished result, a hidden ".<name>.part-..." file in the output folder.
        const QString outputFolder = arguments[2] == QLatin1String("2")
                                         ? QFileInfo(arguments.value(4)).path()
                                         : arguments[3];
        auto* watch = new QTimer(&form);
        QObject::connect(watch, &QTimer::timeout, &form, [&form, watch, outputFolder] {
            const QFileInfoList parts =
                QDir(outputFolder)
                    .entryInfoList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden);
            if (std::any_of(parts.begin(), parts.end(),
                            [](const QFileInfo& part) { return part.size() > 0; })) {
                watch->stop();
                std::printf("closing\n");
                std::fflush(stdout);
                form.close();
            }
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
