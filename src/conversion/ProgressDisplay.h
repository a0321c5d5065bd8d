#pragma once

#include <QString>

// Where a conversion run shows how far it has come: a value on a scale of 0 to 100 and a text
// (the window's progress bar). Both are shown exactly as given.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressText(const QString& text) = 0;

    // Each file as the run takes it up, and once it is done with: result is the path of the
    // AIFF made, empty when the file was not converted (a file the user stopped is never done
    // with). number counts the run's rows from 1. The window's bar needs neither; a terminal
    // counts files and lists what was made.
    virtual void fileStarted(int /*number*/, int /*total*/) {}
    virtual void fileDone(int /*number*/, int /*total*/, const QString& /*source*/,
                          const QString& /*result*/) {}
    // A file whose result was already there and stays: done with, neither converted nor failed.
    virtual void fileKept(int /*number*/, int /*total*/, const QString& /*source*/,
                          const QString& /*result*/) {}
    // A row whose file an earlier row of the run names too, done with once that row's file was
    // converted: it counts as converted, with no result of its own.
    virtual void fileListedTwice(int /*number*/, int /*total*/, const QString& /*source*/) {}
};

// What the display shows while no run is under way.
inline const QString kIdleProgressText = QStringLiteral("Progress Bar");
