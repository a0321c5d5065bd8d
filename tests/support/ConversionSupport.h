#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Form1;
class QProcess;
class ScriptedDialogs;

// Shared by the conversion tests: choosing where results go, starting a run and waiting for its
// end, and reading what it left.

// The texts of the message boxes shown, in order.
QStringList messageTexts(ScriptedDialogs& dialogs);
void chooseFolder(Form1& form, const QString& folder);
void chooseBeside(Form1& form);
// The stored "Parallel Conversions".
void setParallel(int count);
void clickStart(Form1& form);
// Clicks "Start Converting" and waits until the run's "Done." box has been closed.
bool convert(Form1& form);
// The result beside a source: "<folder>/<name>.aif".
QString aifOf(const QString& wav);
// The unfinished results ("*.part-*") in a folder.
QStringList partFiles(const QString& folder);
// Writes the bytes; the path, or empty when that failed.
QString writeFile(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray FileBytes(const QString& path);
// The "Done." box of a run of total rows in which the rows of these lines failed.
QString notConverted(const QStringList& lines, qsizetype total);
// A short AIFF made by the real sox, for stand-ins to hand over as their result.
// The AIFF has the source's rate, channels and sample frames, and the same samples.
void verifySameSound(const QString& aif, const QString& source);
// Starts the conversion helper program (a window of its own) with these arguments, as another
// user when given.
void startHelper(QProcess& helper, const QStringList& arguments, const QString& configFolder,
                 const QString& asUser = QString());
// Waits for the helper's end: its standard output, or "(helper failed)".
QString helperOutput(QProcess& helper);
// The helper started and waited for.
QString runHelper(const QStringList& arguments, const QString& configFolder,
                  const QString& asUser = QString());
