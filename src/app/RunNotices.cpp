/*
 * Watches a run's converting state to decide when the bar's value is passed to the notifier and
 * the window title. It restores the title and clears the notifier's progress when conversion stops
 * or the run ends.
 */
#include "app/RunNotices.h"

#include <QProgressBar>
#include <QWidget>

#include "app/DesktopRunNotifier.h"
#include "conversion/ConversionRun.h"

RunNotices::RunNotices(QWidget& window, ConversionRun& run, QProgressBar& bar)
    : QObject(&window), window_(window), notifier_(std::make_unique<DesktopRunNotifier>(&window)) {
    connect(&run, &ConversionRun::convertingChanged, this, [this](bool converting) {
        // The title is saved only on the first switch to converting, so a title that already
        // carries a percentage is never saved as the window's own.
        if (converting && !progressOnLauncher_) {
            title_ = window_.windowTitle();
            progressOnLauncher_ = true;
        } else if (!converting) {
            endProgress();
        }
    });
    connect(&bar, &QProgressBar::valueChanged, this, [this](int value) {
        if (progressOnLauncher_) {
            notifier_->showProgress(value);
            // For example, 37 with a saved title gives "37 % – " followed by that title.
            window_.setWindowTitle(QStringLiteral("%1 % \u2013 %2").arg(value).arg(title_));
        }
    });
    connect(&run, &ConversionRun::runEnded, this, [this](const QString& summary) {
        endProgress();
        // The end notice goes out only when the window is not the active one.
        if (!window_.isActiveWindow()) {
            notifier_->announceEnd(summary);
        }
    });
}

void RunNotices::endProgress() {
    if (progressOnLauncher_) {
        progressOnLauncher_ = false;
        window_.setWindowTitle(title_);
    }
    // Cleared whether or not progress was shown. endProgress runs both when converting turns false
    // and on runEnded.
    notifier_->clearProgress();
}

void RunNotices::setNotifier(std::unique_ptr<RunNotifier> notifier) {
    notifier_ = std::move(notifier);
}
