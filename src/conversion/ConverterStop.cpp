/*
 * Ends converters in two ways. stop() sends TERM to those running now and arms a single-shot grace
 * timer that kills whatever the callback reports running when it fires. endBy() waits in place
 * against one shared deadline.
 */
#include "conversion/ConverterStop.h"

#include "shell/ChildProcess.h"

ConverterStop::ConverterStop(std::function<std::vector<ChildProcess*>()> running)
    : running_(std::move(running)) {
    graceTimer_.setSingleShot(true);
    // The list is asked for again at timeout, so converters that ended during the grace are not
    // killed.
    QObject::connect(&graceTimer_, &QTimer::timeout, &graceTimer_, [this] {
        for (ChildProcess* converter : running_()) {
            converter->kill();
        }
    });
}

void ConverterStop::stop() {
    const std::vector<ChildProcess*> converters = running_();
    for (ChildProcess* converter : converters) {
        converter->terminate();
    }
    if (!converters.empty()) {
        graceTimer_.start(kGraceMs);
    }
}

void ConverterStop::cancel() {
    graceTimer_.stop();
}

void ConverterStop::endBy(const std::vector<ChildProcess*>& converters,
                          const QDeadlineTimer& deadline) {
    for (ChildProcess* converter : converters) {
        converter->terminate();
    }
    for (ChildProcess* converter : converters) {
        // Each wait gets only what is left of the one deadline, so the loop as a whole keeps to it
        // rather than giving every converter its own span.
        if (!converter->waitForEnded(static_cast<int>(deadline.remainingTime()))) {
            converter->kill();
        }
    }
}
