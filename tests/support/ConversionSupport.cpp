/*
 * Helpers for the conversion tests that work the window through its found controls: choosing where
 * results go and how many conversions run in parallel, clicking "Start Converting" and polling
 * until the run stops converting, then reading what the run left on disk. The helper-process
 * functions pass the built conversion helper's path to startProgram and collect its output through
 * programOutput. verifySameSound compares a result with its source through soxi and the decoded
 * samples.
 */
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
    // Polls IsConverting for up to two minutes after the click; false means the run was still
    // converting when the wait gave up.
    return QTest::qWaitFor([&] { return !form.conversionRun().IsConverting(); }, 120000);
}

QString aifOf(const QString& wav) {
    // FolderOfPath's result is joined straight onto the name, so any separator between them has to
    // come from FolderOfPath.
    return FolderOfPath(wav) + StripExtension(FileNameOfPath(wav)) + QStringLiteral(".aif");
}

QStringList partFiles(const QString& folder) {
    // QDir::Hidden is passed so that part files whose names start with a dot are listed too.
    return QDir(folder).entryList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden);
}

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write fails the same way as a failed open: the caller gets an empty string in both
    // cases.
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
    // For two failed lines out of five rows: "Done. 3 of 5 files converted, 2 failed", a blank
    // line, "2 files were not converted:" and the two lines, all joined by CRLF with none after
    // the last; a single failure takes the singular wording.
    return QStringLiteral("Done. %1 of %2 files converted, %3 failed\r\n\r\n")
               .arg(total - lines.size())
               .arg(total)
               .arg(lines.size()) +
           (lines.size() == 1 ? QStringLiteral("1 file was not converted:")
                              : QStringLiteral("%1 files were not converted:").arg(lines.size())) +
           QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
}

void verifySameSound(const QString& aif, const QString& source) {
    QVERIFY2(IsExistingFile(aif), qPrintable(aif));
    QCOMPARE(output({QStringLiteral("soxi"), QStringLiteral("-t"), aif}).trimmed(), "aiff");
    for (const char* flag : {"-r", "-c", "-s"}) {
        QCOMPARE(soxi(QLatin1String(flag), aif), soxi(QLatin1String(flag), source));
    }
    // A positive sample count keeps two empty or unreadable files from passing as equal in the
    // comparisons around it.
    QVERIFY(soxi(QStringLiteral("-s"), aif) > 0);
    QCOMPARE(samples(aif), samples(source));
}

void startHelper(QProcess& helper, const QStringList& arguments, const QString& configFolder,
                 const QString& asUser) {
    startProgram(helper, QStringLiteral(TONVALE_CONVERSION_HELPER), arguments, configFolder,
                 asUser);
}

QString helperOutput(QProcess& helper) {
    return programOutput(helper);
}

QString runHelper(const QStringList& arguments, const QString& configFolder,
                  const QString& asUser) {
    // The QProcess lives only for this call, so helperOutput has to wait for the helper's end
    // before it is destroyed.
    QProcess helper;
    startHelper(helper, arguments, configFolder, asUser);
    return helperOutput(helper);
}
