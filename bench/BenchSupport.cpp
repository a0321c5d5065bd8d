#include "BenchSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "app/Form1.h"
#include "common/FileList.h"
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
    form.PushButton2->click();
    const auto boxes = scripted->messages();
    if (boxes.size() != 1 || boxes.first().text != QLatin1String("Done.")) {
        for (const auto& box : boxes) {
            std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        }
        return false;
    }
    return true;
}

void useOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}
