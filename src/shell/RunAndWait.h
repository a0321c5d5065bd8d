#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TextProgressBar;

// Starting an external program and waiting for it with the window kept alive.
namespace Shell32 {

// What RunAndWait returns when the program is still running (never at its end).
inline constexpr int kStillActive = 259;
// A start that fails returns the system's error number plus this.
inline constexpr int kStartFailureBase = -2147221504;

// The time between two looks at the program: 100 ms; tests shorten it.
int pollInterval();
void setPollInterval(int milliseconds);

// The window style used: an absent or unknown style is 6 (minimised without focus).
int EffectiveWindowStyle(std::optional<int> windowStyle);

// What happened besides the exit code, for a failure report.
struct RunDetails {
    int startError = 0;   // errno of a failed start, 0 when it started
    QString errorOutput;  // the program's standard error
};

// Starts commandLine[0] with the list as its arguments and waits until it ends, polling each
// interval and serving window events meanwhile. With a progress bar, a wait longer than 50
// polls shows "Please wait.. " and a counter after progressText and creeps the bar within the
// file's share of 100 / partCount. Returns the exit code, or the start failure code. Throws
// AppError when partCount is 0 at a creep point.
int RunAndWait(const QStringList& commandLine, std::optional<int> windowStyle,
               TextProgressBar* progress, const QString& progressText, int progressValue,
               int partCount, RunDetails* details = nullptr);

}  // namespace Shell32
