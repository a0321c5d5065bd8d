#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "app/TextProgressBar.h"
#include "app/WindowControls.h"

// The main window's controls as a user's tools find them: by their names. Command1 is null
// once it has handed on the focus, as in the window.
inline WindowControls ui(const QWidget& window) {
    const auto find = [&window]<typename T>(T*& control, const char* name) {
        control = window.findChild<T*>(QLatin1String(name));
    };
    WindowControls found;
    find(found.Command1, "Command1");
    find(found.ListView1, "ListView1");
    find(found.ProgressBar1, "ProgressBar1");
    find(found.PushButton1, "PushButton1");
    find(found.PushButton3, "PushButton3");
    find(found.PushButton2, "PushButton2");
    find(found.PushButton4, "PushButton4");
    find(found.PushButton5, "PushButton5");
    find(found.Frame5, "Frame5");
    find(found.Option1, "Option1");
    find(found.Option2, "Option2");
    find(found.Frame1, "Frame1");
    find(found.Text1, "Text1");
    find(found.PushButton7, "PushButton7");
    find(found.Check1, "Check1");
    find(found.Label1, "Label1");
    find(found.Combo1, "Combo1");
    return found;
}
inline WindowControls ui(const QWidget* window) {
    return ui(*window);
}
