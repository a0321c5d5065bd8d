#include "conversion/StartRefusals.h"

#include "conversion/Converter.h"
#include "conversion/RunReporter.h"
#include "conversion/RunTrap.h"
#include "paths/PathHelpers.h"

StartCheck CheckStart(const QList<FileRow>& rows, const std::function<OutputChoice()>& outputChoice,
                      RunReporter& reporter) {
    const ErrorTrap trap = RunTrap();
    StartCheck check;
    bool empty = false;
    trap(100, [&] { empty = rows.isEmpty(); });
    if (empty) {
        trap(102, [&] { reporter.refused(QStringLiteral("No files added."), MsgIcon::None); });
        return check;
    }
    OutputChoice choice;
    trap(104, [&] { choice = outputChoice(); });
    // Settings that could not be read can leave both options cleared: one refusal says so,
    // instead of every file failing for want of a place.
    if (!choice.folderOption && !choice.besideOption) {
        trap(104, [&] {
            reporter.refused(
                QStringLiteral("No place for the results is chosen. Please select \"Save results "
                               "to this folder:\" or \"Save results in folder of original "
                               "file\"."),
                MsgIcon::None);
        });
        return check;
    }
    bool destinationKnown = false;
    trap(104, [&] {
        destinationKnown = IsFolder(choice.folderText).value_or(false) || choice.besideOption;
    });
    if (!destinationKnown) {
        trap(106, [&] {
            reporter.refused(QStringLiteral("Folder does not exist. Please select another folder."),
                             MsgIcon::None);
        });
        check.folderMissing = true;
        return check;
    }
    // The converter is looked up before anything changes, so a missing one refuses cleanly.
    trap(108, [&] { check.converter = Converter::Find(); });
    if (check.converter.isEmpty()) {
        trap(110, [&] { reporter.refused(Converter::missingMessage(), MsgIcon::Warning); });
    }
    return check;
}
