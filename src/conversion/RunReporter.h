#pragma once

#include <QString>
#include <functional>

#include "shell/Dialogs.h"

// How a run's closing report reads: its text, the longer list behind it, and whether it warns.
struct RunOutcome {
    QString text;
    QString details;
    MsgIcon icon = MsgIcon::None;
};

// Where a conversion run tells the user what it refused and how it ended: boxes in the window,
// lines on a terminal. The run itself shows nothing.
class RunReporter {
public:
    virtual ~RunReporter() = default;
    // The start was refused before anything changed; message says why.
    virtual void refused(const QString& message, MsgIcon icon) = 0;
    // The run has ended. seen is called, from the event loop and never from within this call,
    // once the user has had the report (the window: its box closed); the run is over only then.
    virtual void ended(const RunOutcome& outcome, std::function<void()> seen) = 0;
};
