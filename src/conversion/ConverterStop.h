#pragma once

#include <QDeadlineTimer>
#include <QTimer>
#include <functional>
#include <vector>

class ChildProcess;

// The end of converters that are stopped. The user's Stop asks each to end (TERM) and kills
// those still running after the grace, from the event loop, which goes on meanwhile. A program
// about to end has no event loop left to wait in: endBy waits itself, up to a deadline.
class ConverterStop {
public:
    // How long stopped converters get to end before they are killed.
    static constexpr int kGraceMs = 2000;

    // running: the converters running at the moment it is called.
    explicit ConverterStop(std::function<std::vector<ChildProcess*>()> running);
    ConverterStop(const ConverterStop&) = delete;
    ConverterStop& operator=(const ConverterStop&) = delete;

    // Asks every running converter to end; those still running after the grace are killed.
    void stop();
    // No kill comes after all.
    void cancel();

    // Asks every converter to end, waits for them without serving events until the deadline,
    // and kills those still running then. A killed program ends at once (unless the system
    // holds it in an uninterruptible wait): nothing more is waited for here.
    static void endBy(const std::vector<ChildProcess*>& converters, const QDeadlineTimer& deadline);

private:
    std::function<std::vector<ChildProcess*>()> running_;
    QTimer graceTimer_;
};
