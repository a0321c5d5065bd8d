#include "app/WindowShortcuts.h"

#include <QAction>
#include <QPushButton>

#include "app/Form1.h"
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
void describeStartButton(Form1& form, bool converting) {
    form.PushButton2->setAccessibleDescription(keyName(converting ? kStop : kStart));
}

}  // namespace

void Install(Form1& form) {
    // A shortcut acts as a click would, so a disabled button stays shut.
    QObject::connect(windowAction(form, {kAddFiles}), &QAction::triggered, form.PushButton1,
                     [&form] { form.PushButton1->click(); });
    form.PushButton1->setAccessibleDescription(keyName(kAddFiles));
    QObject::connect(windowAction(form, {kAddFolder}), &QAction::triggered, form.PushButton3,
                     [&form] { form.PushButton3->click(); });
    form.PushButton3->setAccessibleDescription(keyName(kAddFolder));

    QAction* start = windowAction(form, {kStart, kStartKeypad});
    QObject::connect(start, &QAction::triggered, &form, [&form] {
        if (!form.conversionRun().IsConverting()) {
            form.PushButton2->click();
        }
    });
    // Escape only while a run is under way, so it stays free for anything else otherwise.
    QAction* stop = windowAction(form, {kStop});
    stop->setEnabled(false);
    QObject::connect(stop, &QAction::triggered, &form, [&form] { form.stopConverting(); });
    describeStartButton(form, false);
    QObject::connect(&form.conversionRun(), &ConversionRun::convertingChanged, stop,
                     [&form, stop](bool converting) {
                         stop->setEnabled(converting);
                         describeStartButton(form, converting);
                     });
}

}  // namespace WindowShortcuts
