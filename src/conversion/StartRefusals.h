#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "common/FileRow.h"
#include "conversion/OutputPath.h"

class RunReporter;

// What the checks before a run found.
struct StartCheck {
    QString converter;           // the converter's path; found only when nothing refused
    bool folderMissing = false;  // refused because the chosen folder does not exist

    bool refused() const { return converter.isEmpty(); }
};

// The checks before a run starts, in this order: rows to convert, a place for the results, the
// chosen folder, the converter. Each refusal goes to the reporter, before anything has changed.
StartCheck CheckStart(const QList<FileRow>& rows, const std::function<OutputChoice()>& outputChoice,
                      RunReporter& reporter);
