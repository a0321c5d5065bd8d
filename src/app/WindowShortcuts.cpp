#include "app/WindowShortcuts.h"

#include <QAction>
#include <QPushButton>

#include "app/Form1.h"
#include "app/WindowControls.h"
#include "conversion/ConversionRun.h"

namespace WindowShortcuts {

namespace {

QString keyName(const QKeySequence& key) {
    return key.toString(QKeySequence::NativeText);
}

QAction* windowAction(Form1& form, const QList<QKeySequence>& keys) {
    auto* action = new QAction(&form);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    form.addAction(action);
    return action;
}

// The start button names the key that acts on it now: start while idle, stop during a run.
void describeStartButton(QPushButton* start, bool converting) {
    start->setAccessibleDescription(keyName(converting ? kStop : kStart));
}

}  // namespace

void Install(Form1& form, const WindowControls& ui) {
    // A shortcut acts as a click would, so a disabled button stays shut.
    QObject::connect(windowAction(form, {kAddFiles}), &QAction::triggered, ui.PushButton1,
                     &QPushButton::click);
    ui.PushButton1->setAccessibleDescription(keyName(kAddFiles));
    QObject::connect(windowAction(form, {kAddFolder}), &QAction::triggered, ui.PushButton3,
                     &QPushButton::click);
    ui.PushButton3->setAccessibleDescription(keyName(kAddFolder));

    QAction* start = windowAction(form, {kStart, kStartKeypad});
    QPushButton* startButton = ui.PushButton2;
    QObject::connect(start, &QAction::triggered, &form, [&form, startButton] {
        if (!form.conversionRun().IsConverting()) {
            startButton->click();
        }
    });
    // Escape only while a run is under way, so it stays free for anything else otherwise.
    QAction* stop = windowAction(form, {kStop});
    stop->setEnabled(false);
    QObject::connect(stop, &QAction::triggered, &form, [&form] { form.stopConverting(); });
    describeStartButton(startButton, false);
    QObject::connect(&form.conversionRun(), &ConversionRun::convertingChanged, stop,
                     [startButton, stop](bool converting) {
                         stop->setEnabled(converting);
                         describeStartButton(startButton, converting);
                     });
}

}  // namespace WindowShortcuts
