#pragma once

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/Form1.h"
#include "support/FoundControls.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

// A main window as a user meets it: its own config folder and program folder, scripted
// dialogs and no home page.
class FormFixture {
public:
    // load: run the start-up sequence; show: show the window and wait until it is exposed;
    // adjust: changes to what the window is given (its program folder, product name and
    // random draw), after the fixture's own.
    explicit FormFixture(bool load = true, bool show = true,
                         std::function<void(WindowHooks&)> adjust = {});
    ~FormFixture();

    Form1& form() { return *form_; }
    Form1* operator->() { return form_.get(); }
    ScriptedDialogs& dialogs() { return *dialogs_; }
    QString programFolder() const { return programFolder_.path(); }
    QString configFolder() const { return config_.folder(); }
    // Waits until every addition asked for has landed in the list and been told; false when
    // that did not happen in time.
    [[nodiscard]] bool waitForIntake();
    // Closes the window from the application's event loop, as the window manager would, and
    // returns the loop's exit code once the program has ended through it as its last window
    // closed; -1 when it did not end in time. Before the loop runs, first runs: whatever it
    // asks for is under way, nothing of it landed, when the close comes. afterClose runs right
    // after the close, in the same pass of the loop.
    int closeInEventLoop(const std::function<void()>& first = {},
                         const std::function<void()>& afterClose = {});

    // Starts the window again on the same config folder, as after a restart.
    void restart(bool show = true);

private:
    void create(bool load, bool show);

    IsolatedConfig config_;
    QTemporaryDir programFolder_;
    ScopedScriptedDialogs dialogs_;
    std::function<void(WindowHooks&)> adjust_;
    std::unique_ptr<Form1> form_;
};

inline WindowControls ui(FormFixture& fixture) {
    return ui(fixture.form());
}
