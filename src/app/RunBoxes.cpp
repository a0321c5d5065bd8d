/*
 * Shows a run's refusal as a box at once, and shows its closing report once no other box is open,
 * then calls seen.
 */
#include "app/RunBoxes.h"

#include "shell/ErrorTrap.h"

void RunBoxes::refused(const QString& message, MsgIcon icon) {
    MsgBox(message, MsgButtons::Ok, icon);
}

void RunBoxes::ended(const RunOutcome& outcome, std::function<void()> seen) {
    WhenNoBoxIsOpen(this, [outcome, seen = std::move(seen)] {
        // The box is shown as a trapped step, and seen runs after that step either way.
        ErrorTrap(TrapId::form1("PushButton2_Click"))(140, [&] {
            MsgBox(outcome.text, MsgButtons::Ok, outcome.icon, QString(), outcome.details);
        });
        seen();
    });
}
