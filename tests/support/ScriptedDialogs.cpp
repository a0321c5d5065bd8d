/*
 * Stands in for the program's dialogs by recording them: each show call appends a Box, calls
 * whileShown, then returns the next queued answer of its kind or a default. Message boxes default
 * to No for Yes/No buttons and Ok otherwise, while the input, file and folder calls default to
 * empty results. ScopedScriptedDialogs installs a scripted instance for its lifetime and
 * reinstalls the previous dialogs when it is destroyed.
 */
#include "support/ScriptedDialogs.h"

QList<ScriptedDialogs::Box> ScriptedDialogs::messages() const {
    QList<Box> found;
    for (const Box& box : boxes) {
        if (box.kind == Kind::Message) {
            found.append(box);
        }
    }
    return found;
}

void ScriptedDialogs::clear() {
    // Recorded boxes, opened URLs and every answer queue are emptied, but whileShown,
    // copyReportPresses, desktopOpens and clipboard stay as they were set.
    boxes.clear();
    openedUrls.clear();
    messageAnswers.clear();
    inputAnswers.clear();
    fileAnswers.clear();
    folderAnswers.clear();
}

void ScriptedDialogs::record(const Box& box) {
    boxes.append(box);
    // whileShown sees each box right after it is recorded, while the code that showed it still
    // waits for the answer.
    if (whileShown) {
        whileShown(box);
    }
}

MsgResult ScriptedDialogs::showMessageBox(QWidget*, const QString& text, MsgButtons buttons,
                                          MsgIcon icon, const QString& caption,
                                          const QString& details) {
    record({Kind::Message, caption, text, buttons, icon, {}, details});
    // Only a box with details calls copyReport, once per counted press and before the answer is
    // taken; with copyReportPresses at 2 the report is copied twice.
    for (int press = 0; !details.isEmpty() && press < copyReportPresses; ++press) {
        copyReport(text, details);
    }
    if (!messageAnswers.isEmpty()) {
        return messageAnswers.dequeue();
    }
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
}

void ScriptedDialogs::copyToClipboard(const QString& text) {
    clipboard = text;
}

QString ScriptedDialogs::showInputBox(QWidget*, const QString& prompt, const QString& caption,
                                      const QString& proposed) {
    record({Kind::Input, caption, prompt, MsgButtons::Ok, MsgIcon::None, proposed, {}});
    return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
}

QStringList ScriptedDialogs::showOpenFiles(QWidget*, const QString& title, const QString& filter) {
    record({Kind::OpenFiles, title, filter, MsgButtons::Ok, MsgIcon::None, {}, {}});
    return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
}

QString ScriptedDialogs::showFolderPicker(QWidget*, const QString& prompt,
                                          const QString& startFolder) {
    record({Kind::Folder, {}, prompt, MsgButtons::Ok, MsgIcon::None, startFolder, {}});
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

bool ScriptedDialogs::openDesktop(const QUrl& url) {
    openedUrls.append(url);
    // The URL is recorded whatever desktopOpens says, so a test can check it even when the open is
    // reported as failed.
    return desktopOpens;
}

ScopedScriptedDialogs::ScopedScriptedDialogs() : scripted_(new ScriptedDialogs) {
    // Ownership of the new dialogs passes to installDialogs, while scripted_ keeps a plain pointer
    // to them and previous_ holds what was installed before.
    previous_ = installDialogs(std::unique_ptr<Dialogs>(scripted_));
}

ScopedScriptedDialogs::~ScopedScriptedDialogs() {
    installDialogs(std::move(previous_));
}
