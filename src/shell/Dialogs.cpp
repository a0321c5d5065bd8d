/*
 * Routes every box through one replaceable Dialogs object, which is a non-quiet ConsoleDialogs on
 * standard error until installDialogs swaps another in. Each public box call holds an OpenBox
 * while it runs, so openBoxes counts the open boxes, nested ones included. WhenNoBoxIsOpen defers
 * its action to the event loop and parks it while that count is above zero. Closing the last box
 * queues each parked action again if its context still exists.
 */
#include "shell/Dialogs.h"

#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "core/Product.h"
#include "shell/ConsoleDialogs.h"

namespace {

std::unique_ptr<Dialogs>& current() {
    // Built on first use, so a box shown before any installDialogs call is still printed.
    static std::unique_ptr<Dialogs> dialogs = std::make_unique<ConsoleDialogs>(false, stderr);
    return dialogs;
}
QString captionOrTitle(const QString& caption) {
    return caption.isEmpty() ? Product::appTitle() : caption;
}

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> action;
};
int openBoxes = 0;
std::vector<Waiting>& waiting() {
    static std::vector<Waiting> actions;
    return actions;
}

// Counts one box as open while it lives; the last one to close lets the waiting actions run.
class OpenBox {
public:
    OpenBox() { ++openBoxes; }
    ~OpenBox() {
        if (--openBoxes == 0) {
            std::vector<Waiting> released;
            // The list is emptied before anything is queued again, so an action parked a second
            // time lands in a fresh list. Each action goes back through the event loop instead of
            // running inside the closing box's call.
            released.swap(waiting());
            for (Waiting& entry : released) {
                // The QPointer is null once the context was destroyed while its action waited;
                // that action is dropped.
                if (entry.context) {
                    WhenNoBoxIsOpen(entry.context, std::move(entry.action));
                }
            }
        }
    }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

}  // namespace

MsgResult Dialogs::messageBox(QWidget* owner, const QString& text, MsgButtons buttons, MsgIcon icon,
                              const QString& caption, const QString& details) {
    const OpenBox open;
    return showMessageBox(owner, text, buttons, icon, caption, details);
}

QString Dialogs::inputBox(QWidget* owner, const QString& prompt, const QString& caption,
                          const QString& proposed) {
    const OpenBox open;
    return showInputBox(owner, prompt, caption, proposed);
}

QStringList Dialogs::openFiles(QWidget* owner, const QString& title, const QString& filter) {
    const OpenBox open;
    return showOpenFiles(owner, title, filter);
}

QString Dialogs::browseForFolder(QWidget* owner, const QString& prompt,
                                 const QString& startFolder) {
    const OpenBox open;
    return showFolderPicker(owner, prompt, startFolder);
}

QString Dialogs::wholeReport(const QString& text, const QString& details) {
    return details.isEmpty() ? text : text + QStringLiteral("\n\n") + details;
}

Dialogs& dialogs() {
    return *current();
}

std::unique_ptr<Dialogs> installDialogs(std::unique_ptr<Dialogs> replacement) {
    if (!replacement) {
        // A null replacement restores the default printed boxes. The swap hands the previous
        // dialogs back to the caller, who then owns them.
        replacement = std::make_unique<ConsoleDialogs>(false, stderr);
    }
    current().swap(replacement);
    return replacement;
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& caption,
                 const QString& details) {
    return dialogs().messageBox(nullptr, text, buttons, icon, captionOrTitle(caption), details);
}

QString InputBox(const QString& prompt, const QString& proposed, const QString& caption) {
    return dialogs().inputBox(nullptr, prompt, captionOrTitle(caption), proposed);
}

void WhenNoBoxIsOpen(QObject* context, std::function<void()> action) {
    // Qt drops the queued call when context is destroyed before it runs. The open-box count is
    // checked when the call runs, not when this function is called.
    QTimer::singleShot(0, context, [context, action = std::move(action)] {
        if (openBoxes > 0) {
            waiting().push_back({context, action});
        } else {
            action();
        }
    });
}
