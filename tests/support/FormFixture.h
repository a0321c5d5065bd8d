#pragma once

#include <QTemporaryDir>
#include <memory>

#include "app/Form1.h"
#include "shell/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

// A main window as a user meets it: its own config folder and program folder, scripted
// dialogs, no home page, and a window close that does not end the test.
class FormFixture {
public:
    // load: run the start-up sequence; show: show the window and wait until it is exposed.
    explicit FormFixture(bool load = true, bool show = true);
    ~FormFixture();

    Form1& form() { return *form_; }
    Form1* operator->() { return form_.get(); }
    ScriptedDialogs& dialogs() { return *dialogs_; }
    QString programFolder() const { return programFolder_.path(); }
    QString configFolder() const { return config_.folder(); }
    int processEnds = 0;

    // Starts the window again on the same config folder, as after a restart.
    void restart(bool show = true);

private:
    void create(bool load, bool show);

    IsolatedConfig config_;
    QTemporaryDir programFolder_;
    ScopedScriptedDialogs dialogs_;
    std::unique_ptr<Form1> form_;
};
