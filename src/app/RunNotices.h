#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "app/RunNotifier.h"

class ConversionRun;
class QProgressBar;
class QWidget;

// Carries a run's progress and end from the window to the desktop: the bar's value to the
// launcher entry and to the window's title ("37 % – Tonvale Software") while the run goes, and
// its summary as a notice when it ends while the user looks elsewhere. A child of the window.
class RunNotices final : public QObject {
    Q_OBJECT
public:
    RunNotices(QWidget& window, ConversionRun& run, QProgressBar& bar);

    // Replaces the desktop's notifier (tests hand one on a bus of their own).
    void setNotifier(std::unique_ptr<RunNotifier> notifier);

private:
    void endProgress();

    QWidget& window_;
    // The window's own title, while a run shows its progress there.
    QString title_;
    std::unique_ptr<RunNotifier> notifier_;
    bool progressOnLauncher_ = false;
};
