#include "conversion/ConversionRun.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <cstring>

#include "app/Form1.h"
#include "app/TextProgressBar.h"
#include "common/FileList.h"
#include "conversion/Converter.h"
#include "conversion/FailureReport.h"
#include "conversion/OutputPath.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"
#include "shell/Dialogs.h"
#include "shell/ErrorTrap.h"
#include "shell/RunAndWait.h"

namespace {

constexpr int kHiddenWindow = 0;

// Converts one file; a file that did not convert, or converted with a complaint, goes into the
// report.
void convertOne(const QString& converter, const QString& source, const QString& output,
                TextProgressBar* bar, FailureReport& report) {
    Shell32::RunDetails details;
    const int result =
        Shell32::RunAndWait(Converter::CommandLine(converter, source, output), kHiddenWindow, bar,
                            bar->text(), bar->value(), bar->maximum(), &details);
    const QString complaint = FailureReport::firstLine(details.errorOutput);
    if (details.startError != 0) {
        report.add(source, QStringLiteral("the converter could not be started (%1)")
                               .arg(QString::fromLocal8Bit(std::strerror(details.startError))));
    } else if (result != 0) {
        report.add(source, complaint.isEmpty()
                               ? QStringLiteral("the converter ended with code %1").arg(result)
                               : complaint);
    } else if (!IsExistingFile(output)) {
        report.add(source, QStringLiteral("the converter made no output file"));
    } else if (!complaint.isEmpty()) {
        report.addWarning(source, complaint);
    }
}

// QProgressBar repaints at once when its value changes; the file's value and text are shown
// together by the yield that follows them, in one paint instead of two.
void setValueForNextPaint(TextProgressBar* bar, int value) {
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}

}  // namespace

void PushButton2_Click(Form1& form) {
    if (form.IsConverting) {
        return;
    }
    form.IsConverting = true;
    const ErrorTrap trap(TrapId::form1("PushButton2_Click"));
    TextProgressBar* bar = form.ProgressBar1;

    bool empty = false;
    trap(100, [&] { empty = form.fileList().rowCount() == 0; });
    if (empty) {
        trap(102, [] { MsgBox(QStringLiteral("No files added.")); });
        form.IsConverting = false;
        return;
    }
    bool destinationKnown = false;
    trap(104, [&] {
        destinationKnown =
            IsFolder(form.Text1->text()).value_or(false) || form.Option2->isChecked();
    });
    if (!destinationKnown) {
        trap(106, [] {
            MsgBox(QStringLiteral("Folder does not exist. Please select another folder."));
        });
        form.IsConverting = false;
        return;
    }
    // The converter is looked up before anything changes, so a missing one refuses cleanly.
    QString converter;
    trap(108, [&] { converter = Converter::Find(); });
    if (converter.isEmpty()) {
        trap(110, [] { MsgBox(Converter::missingMessage(), MsgButtons::Ok, MsgIcon::Warning); });
        form.IsConverting = false;
        return;
    }
    trap(112, [&] { form.beginBusy(); });

    FailureReport failures;
    int count = 0;
    trap(114, [&] { count = form.fileList().rowCount(); });
    for (int i = 1; i <= count; ++i) {
        // A row that is gone has nothing left to convert.
        if (i > form.fileList().rowCount()) {
            continue;
        }
        QString source;
        trap(118, [&] { source = form.fileList().rowText(i); });
        trap(120, [&] {
            setValueForNextPaint(bar, static_cast<int>(static_cast<double>(i) / count * 100));
        });
        trap(122, [&] { bar->setText(QStringLiteral("Processing: ") + FileNameOfPath(source)); });
        trap(124, [] { QCoreApplication::processEvents(); });
        QString output;
        trap(126, [&] {
            output = OutputPathFor(source, form.Option1->isChecked(), form.Option2->isChecked(),
                                   form.Text1->text());
        });
        trap(128, [&] { output = CollapseDoubleBackslashes(output); });
        if (output.isEmpty()) {
            failures.add(source, QStringLiteral("no place for the results is chosen"));
            continue;
        }
        // Deleting the output would delete the source itself: the row is left alone.
        if (IsSameFile(source, output)) {
            failures.add(source, QStringLiteral("the result would replace the file itself"));
            continue;
        }
        trap(130, [&] { DeleteFileQuietly(output); });
        trap(132, [&] { convertOne(converter, source, output, bar, failures); });
    }

    trap(134, [&] { form.endBusy(); });
    trap(136, [&] { bar->setValue(0); });
    trap(138, [&] { bar->setText(QStringLiteral("Progress Bar")); });
    trap(140, [&] {
        MsgBox(failures.doneText(), MsgButtons::Ok,
               failures.isEmpty() ? MsgIcon::None : MsgIcon::Warning);
    });
    form.IsConverting = false;
}
