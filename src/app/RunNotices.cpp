#include "app/RunNotices.h"

#include <QProgressBar>
#include <QWidget>

#include "app/DesktopRunNotifier.h"
#include "conversion/ConversionRun.h"

RunNotices::RunNotices(QWidget& window, ConversionRun& run, QProgressBar& bar)
    : QObject(&window), window_(window), notifier_(std::make_unique<DesktopRunNotifier>(&window)) {
    connect(&run, &ConversionRun::convertingChanged, this, [this](bool converting) {
        progressOnLauncher_ = converting;
        if (!converting) {
            notifier_->clearProgress();
        }
    });
    connect(&bar, &QProgressBar::valueChanged, this, [this](int value) {
        if (progressOnLauncher_) {
            notifier_->showProgress(value);
        }
    });
    connect(&run, &ConversionRun::runEnded, this, [this](const QString& summary) {
        progressOnLauncher_ = false;
        notifier_->clearProgress();
        if (!window_.isActiveWindow()) {
            notifier_->announceEnd(summary);
        }
    });
}

void RunNotices::setNotifier(std::unique_ptr<RunNotifier> notifier) {
    notifier_ = std::move(notifier);
}
