#pragma once

#include <cstdio>

#include "conversion/RunReporter.h"

// The command line's side of a run's report: refusals are printed on standard error as the
// window's boxes read them, and of the closing report its lists (the files that failed or were
// refused, those converted with a warning, each with every reason); the totals are the batch's
// last line. Quiet, only the warnings are.
class RunPrinter final : public RunReporter {
public:
    explicit RunPrinter(bool quiet, std::FILE* out = stderr) : quiet_(quiet), out_(out) {}

    void refused(const QString& message, MsgIcon icon) override;
    void ended(const RunOutcome& outcome, std::function<void()> seen) override;

private:
    bool quiet_;
    std::FILE* out_;
};
