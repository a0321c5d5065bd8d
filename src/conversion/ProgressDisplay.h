#pragma once

#include <QString>

// Where a conversion run shows how far it has come: a value on a scale of 0 to 100 and a text
// (the window's progress bar). Both are shown exactly as given.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void setProgressValue(int value) = 0;
    virtual void setProgressText(const QString& text) = 0;
};

// What the display shows while no run is under way.
inline const QString kIdleProgressText = QStringLiteral("Progress Bar");
