#include "support/ConversionSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/Form1.h"
#include "conversion/ConversionRun.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "settings/Settings.h"
#include "support/FoundControls.h"
#include "support/ScriptedDialogs.h"
#include "support/SoundFiles.h"
#include "support/TestEnvironment.h"

using namespace SoundFiles;

QStringList messageTexts(ScriptedDialogs& dialogs) {
    QStringList texts;
    for (const ScriptedDialogs::Box& box : dialogs.messages()) {
        texts << box.text;
    }
    return texts;
}

void chooseFolder(Form1& form, const QString& folder) {
    ui(form).Option1->setChecked(true);
    ui(form).Text1->setText(folder);
}

void chooseBeside(Form1& form) {
    ui(form).Option2->setChecked(true);
}

void setParallel(int count) {
    Settings::write(Settings::kParallelConversions, QString::number(count));
}

void clickStart(Form1& form) {
    QTest::mouseClick(ui(form).PushButton2, Qt::LeftButton);
}

bool convert(Form1& form) {
    clickStart(form);
    return QTest::qWaitFor([&] { return !form.conversionRun().IsConverting(); }, 120000);
}

QString aifOf(const QString& wav) {
    return FolderOfPath(wav) + StripExtension(FileNameOfPath(wav)) + QStringLiteral(".aif");
}

QStringList partFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden);
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        return {};
    }
    return path;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString notConverted(const QStringList& lines, qsizetype total) {
    return QStringLiteral("Done. %1 of %2 files converted, %3 failed\r\n\r\n")
               .arg(total - lines.size())
               .arg(total)
               .arg(lines.size()) +
           (lines.size() == 1 ? QStringLiteral("1 file was not converted:")
                              : QStringLiteral("%1 files were not converted:").arg(lines.size())) +
           QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
}

QString makeAiff(const QString& folder, const QString& name) {
    const QString path = folder + QLatin1Char('/') + name;
    return sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), path,
                QStringLiteral("synth"), QStringLiteral("0.1"), QStringLiteral("sine"),
                QStringLiteral("440")})
               ? path
               : QString();
}

void verifySameSound(const QString& aif, const QString& source) {
    QVERIFY2(IsExistingFile(aif), qPrintable(aif));
    QCOMPARE(output({QStringLiteral("soxi"), QStringLiteral("-t"), aif}).trimmed(), "aiff");
    for (const char* flag : {"-r", "-c", "-s"}) {
        QCOMPARE(soxi(QLatin1String(flag), aif), soxi(QLatin1String(flag), source));
    }
    QVERIFY(soxi(QStringLiteral("-s"), aif) > 0);
    QCOMPARE(samples(aif), samples(source));
}

QStringList logLines(const QString& log) {
    return QString::fromUtf8(FileBytes(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The conversion helper program (a window of its own) with these arguments; its standard
// output, or a failure of the test.
QString runHelper(const QStringList& arguments, const QString& configFolder,
                  const QString& asUser) {
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    environment.insert(QStringLiteral("HOME"), configFolder);
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    helper.setProcessEnvironment(environment);
    if (asUser.isEmpty()) {
        helper.start(QStringLiteral(TONVALE_CONVERSION_HELPER), arguments);
    } else {
        QString group;
        runShell(QStringLiteral("id -g ") + asUser, &group);
        helper.start(QStringLiteral("setpriv"),
                     QStringList{QStringLiteral("--reuid=") + asUser,
                                 QStringLiteral("--regid=") + group.trimmed(),
                                 QStringLiteral("--init-groups"),
                                 QStringLiteral(TONVALE_CONVERSION_HELPER)} +
                         arguments);
    }
    if (!helper.waitForFinished(60000) || helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() != 0) {
        qWarning() << "helper failed:" << helper.readAllStandardError();
        return QStringLiteral("(helper failed)");
    }
    return QString::fromLocal8Bit(helper.readAllStandardOutput());
}
