/*
 * Drives LongWaitNotice from a QTimer. Each timeout counts one poll for every running converter
 * and asks a notice, built for the front of the started-order list, for a text and a value.
 * showing records the latest file's text, each converter copies it as it starts, and it is put
 * back when the front converter ends after its notice was shown. start and stop empty the list, so
 * rows left from one run do not count in the next.
 */
#include "conversion/LongWaitPoll.h"

#include <algorithm>
#include <optional>

#include "conversion/LongWaitNotice.h"
#include "conversion/ProgressDisplay.h"
#include "conversion/RunTrap.h"

namespace {

// The creep's division of the 100-point scale: the bar's own maximum.
constexpr int kPartCount = 100;

}  // namespace

LongWaitPoll::LongWaitPoll(ProgressDisplay& progress) : progress_(progress) {
    // With the timer as the connection's context object, the connection goes away with the timer.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
}

void LongWaitPoll::setInterval(int milliseconds) {
    intervalMs_ = milliseconds;
}

void LongWaitPoll::start() {
    running_.clear();
    noticeShown_ = false;
    timer_.start(intervalMs_);
}

void LongWaitPoll::stop() {
    timer_.stop();
    running_.clear();
}

void LongWaitPoll::showing(const QString& text, int value) {
    shownText_ = text;
    shownValue_ = value;
    // A new text replaces any notice on the display, so a converter ending later must not write
    // the text back over it.
    noticeShown_ = false;
}

void LongWaitPoll::converterStarted(int row) {
    running_.push_back({row, 0, shownText_});
}

void LongWaitPoll::converterEnded(int row) {
    const auto found =
        std::find_if(running_.begin(), running_.end(),
                     [row](const RunningConverter& entry) { return entry.row == row; });
    if (found == running_.end()) {
        return;
    }
    // Only the front entry's notice reaches the display, so a later converter that ends leaves the
    // text as it is.
    const bool wasLongest = found == running_.begin();
    running_.erase(found);
    if (wasLongest && noticeShown_) {
        progress_.setProgressText(shownText_);
        noticeShown_ = false;
    }
}

void LongWaitPoll::poll() {
    if (running_.empty()) {
        return;
    }
    for (RunningConverter& converter : running_) {
        ++converter.polls;
    }
    // The notice counts for the converter that has been running longest, and names its file.
    const LongWaitNotice notice(running_.front().text, shownValue_, kPartCount);
    const int polls = running_.front().polls;
    if (const std::optional<QString> text = notice.textAt(polls)) {
        progress_.setProgressText(*text);
        noticeShown_ = true;
    }
    RunTrap()(130, [&] {
        if (const std::optional<int> value = notice.valueAt(polls)) {
            progress_.setProgressValue(*value);
        }
    });
}
