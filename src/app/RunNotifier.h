#pragma once

#include <QString>

// What the desktop shows of a conversion run beyond the window: its progress on the
// launcher or taskbar entry, and a notice when it ends while the user looks elsewhere.
class RunNotifier {
public:
    virtual ~RunNotifier() = default;
    // percent: 0 to 100.
    virtual void showProgress(int percent) = 0;
    virtual void clearProgress() = 0;
    // summary: the first line of the run's closing message.
    virtual void announceEnd(const QString& summary) = 0;
};
