#pragma once

#include <QString>

#include "settings/Settings.h"

// Who hears of a settings file that could not be written, and on which thread: writes fail on
// the writer's thread, but the reporter (a box, as the window installs it) is told on the thread
// that installed it, through its event loop.
namespace WriteFailures {

// Installs the reporter for the calling thread; installing starts the "first failure" afresh.
void install(Settings::WriteFailureReporter reporter);

// From the writer's thread: writing the file failed. Only the first failure after each
// installation is told; without a reporter, it goes to the log.
void tell(const QString& file);

// A failure whose report the installing thread's event loop will no longer deliver (the program
// ends) goes to the log instead.
void logUndelivered();

}  // namespace WriteFailures
