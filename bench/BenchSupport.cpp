#include "BenchSupport.h"

#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

#include "app/Form1.h"
#include "common/FileList.h"
#include "conversion/ConversionRun.h"
#include "shell/ScriptedDialogs.h"

QStringList makeWavFiles(const QString& folder, int count, double seconds) {
    const QString first = folder + QStringLiteral("/source-1.wav");
    QProcess::execute(QStringLiteral("sox"),
                      {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                       QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                       QStringLiteral("16"), first, QStringLiteral("synth"),
                       QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
    QStringList paths{first};
    for (int i = 2; i <= count; ++i) {
        paths << folder + QStringLiteral("/source-%1.wav").arg(i);
        QFile::copy(first, paths.last());
    }
    return paths;
}

bool convertThroughWindow(Form1& form, const QStringList& rows, const QString& outFolder) {
    ScopedScriptedDialogs scripted;
    form.fileList().clear();
    for (const QString& row : rows) {
        form.fileList().AppendFileRow(row);
    }
    form.Option1->setChecked(true);
    form.Text1->setText(outFolder);
    QEventLoop untilDone;
    const auto connection =
        QObject::connect(&form.conversionRun(), &ConversionRun::convertingChanged, &untilDone,
                         [&untilDone](bool converting) {
                             if (!converting) {
                                 untilDone.quit();
                             }
                         });
    form.PushButton2->click();
    if (form.conversionRun().IsConverting()) {
        untilDone.exec();
    }
    QObject::disconnect(connection);
    const auto boxes = scripted->messages();
    if (boxes.size() != 1 || boxes.first().text != QLatin1String("Done.")) {
        for (const auto& box : boxes) {
            std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        }
        return false;
    }
    return true;
}

void prepareBenchEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
}
