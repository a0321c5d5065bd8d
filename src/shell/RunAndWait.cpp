/*
 * Starts an external program and loops, waiting one poll interval per turn while serving Qt
 * events, as long as the last exit code read is kStillActive. With a progress bar, a wait longer
 * than kPollsBeforeNotice polls shows a counter. Every kPollsPerCreep polls after that, creep()
 * advances the bar within the current part's share.
 */
#include "shell/RunAndWait.h"

#include <QCoreApplication>
#include <cfenv>
#include <cmath>

#include "app/TextProgressBar.h"
#include "core/AppError.h"
#include "shell/ChildProcess.h"

namespace Shell32 {

namespace {

int pollMilliseconds = 100;

constexpr int kPollsBeforeNotice = 50;
constexpr int kPollsPerCreep = 150;
constexpr double kScale = 100.0;
constexpr double kCreepStepsPerPart = 10.0;

void yield() {
    QCoreApplication::processEvents();
}

// Nearest integer, a half going to its even neighbour.
double roundHalfEven(double value) {
    // The caller's rounding mode is restored afterwards. nearbyint follows the current mode, so
    // ties go to even: 2.5 gives 2.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

void creep(TextProgressBar* progress, int counter, int progressValue, int partCount) {
    if (partCount == 0) {
        throw AppError(QStringLiteral("Division by zero"));
    }
    // For partCount 4 and progressValue 25: share is 25, step is round(2.5) = 2 and limit is 48.
    // At counter 200 the integer division gives 1, so the position is 27; it is capped at 48.
    const double share = kScale / partCount;
    const double step = roundHalfEven(share / kCreepStepsPerPart);
    const double limit = roundHalfEven(share + progressValue - step);
    const double position =
        static_cast<double>((counter - kPollsBeforeNotice) / kPollsPerCreep) * step + progressValue;
    progress->setValue(static_cast<int>(position >= limit ? limit : position));
}

}  // namespace

int pollInterval() {
    return pollMilliseconds;
}

void setPollInterval(int milliseconds) {
    pollMilliseconds = milliseconds;
}

int EffectiveWindowStyle(std::optional<int> windowStyle) {
    // Absent, negative or above 6 all give 6; 3 stays 3.
    if (!windowStyle || *windowStyle < 0 || *windowStyle > 6) {
        return 6;
    }
    return *windowStyle;
}

int RunAndWait(const QStringList& commandLine, std::optional<int> windowStyle,
               TextProgressBar* progress, const QString& progressText, int progressValue,
               int partCount, RunDetails* details) {
    // The converter has no window of its own here, so the style changes nothing it shows.
    [[maybe_unused]] const int style = EffectiveWindowStyle(windowStyle);

    ChildProcess process;
    const int startError = process.start(commandLine);
    if (details) {
        *details = RunDetails{startError, QString()};
    }
    if (startError != 0) {
        // The result is errno plus kStartFailureBase. details already holds the bare errno and an
        // empty error output.
        return startError + kStartFailureBase;
    }
    process.open();

    int exitCode = 0;
    int counter = 0;
    do {
        // The exit code is read before each wait; the loop repeats while the last value read
        // equals kStillActive.
        if (const std::optional<int> read = process.exitCode()) {
            exitCode = *read;
        }
        yield();
        process.waitWithEvents(pollMilliseconds);
        if (progress) {
            yield();
            ++counter;
            if (counter >= kPollsBeforeNotice) {
                yield();
                QString text = progressText;
                if (!progressText.isEmpty()) {
                    text += QLatin1String(", ");
                }
                // For progressText "File 2" at counter 53 this reads "File 2, Please wait.. 3".
                text +=
                    QLatin1String("Please wait.. ") + QString::number(counter - kPollsBeforeNotice);
                progress->setText(text);
                // True at counters 50, 200, 350 and so on; at 50 creep leaves the bar at
                // progressValue.
                if ((counter - kPollsBeforeNotice) % kPollsPerCreep == 0) {
                    creep(progress, counter, progressValue, partCount);
                }
                yield();
            }
            yield();
        }
        yield();
    } while (exitCode == kStillActive);

    process.close();
    if (progress) {
        progress->setText(progressText.isEmpty() ? QStringLiteral("Progress Bar") : progressText);
    }
    if (details) {
        details->errorOutput = process.errorOutput();
    }
    return exitCode;
}

}  // namespace Shell32
