#pragma once

#include <QObject>

#include "conversion/RunReporter.h"

// The window's side of a run's report: a refusal is a box at once; the closing report is a box
// shown once no other box is open, since files went on converting behind any box the user had
// opened.
class RunBoxes final : public QObject, public RunReporter {
    Q_OBJECT
public:
    using QObject::QObject;

    void refused(const QString& message, MsgIcon icon) override;
    void ended(const RunOutcome& outcome, std::function<void()> seen) override;
};
