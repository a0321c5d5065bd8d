/*
 * Works out the long-wait notice from the poll count alone and keeps no state between calls, so
 * the same poll always gives the same text and the same value.
 */
#include "conversion/LongWaitNotice.h"

#include <cfenv>
#include <cmath>

#include "core/AppError.h"

namespace {

constexpr double kScale = 100.0;
constexpr double kCreepStepsPerPart = 10.0;

// Nearest integer, a half going to its even neighbour.
double roundHalfEven(double value) {
    // nearbyint rounds by the current rounding mode, so the mode is set to nearest-even for this
    // one call and the caller's mode is put back afterwards.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

}  // namespace

LongWaitNotice::LongWaitNotice(QString text, int value, int partCount)
    : text_(std::move(text)), value_(value), partCount_(partCount) {}

std::optional<QString> LongWaitNotice::textAt(int poll) const {
    if (poll < kPollsBeforeNotice) {
        return std::nullopt;
    }
    QString text = text_;
    if (!text.isEmpty()) {
        text += QLatin1String(", ");
    }
    // The counter starts at 0 on the first notice poll: with text "a.wav" at poll 53 this reads
    // "a.wav, Please wait.. 3"; an empty text gets no leading comma.
    return text + QLatin1String("Please wait.. ") + QString::number(poll - kPollsBeforeNotice);
}

std::optional<int> LongWaitNotice::valueAt(int poll) const {
    if (poll < kPollsBeforeNotice || (poll - kPollsBeforeNotice) % kPollsPerCreep != 0) {
        return std::nullopt;
    }
    if (partCount_ == 0) {
        throw AppError(QStringLiteral("Division by zero"));
    }
    // With partCount 4 and value_ 10: share 25, step roundHalfEven(2.5) = 2, limit
    // roundHalfEven(33) = 33; at poll 200 the position is 1 * 2 + 10 = 12, and it stops at 33.
    const double share = kScale / partCount_;
    const double step = roundHalfEven(share / kCreepStepsPerPart);
    const double limit = roundHalfEven(share + value_ - step);
    const double position =
        static_cast<double>((poll - kPollsBeforeNotice) / kPollsPerCreep) * step + value_;
    return static_cast<int>(position >= limit ? limit : position);
}
