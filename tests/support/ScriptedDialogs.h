#pragma once

#include <QList>
#include <QQueue>
#include <QUrl>
#include <functional>

#include "shell/Dialogs.h"

// Dialogs for tests and benchmarks: every box is recorded, and answers come from queues.
// Without a queued answer a message box answers OK (No for Yes/No), the input box, the file
// dialog and the folder picker answer Cancel.
class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { Message, Input, OpenFiles, Folder };
    struct Box {
        Kind kind = Kind::Message;
        QString caption;  // caption, or the file dialog's title
        QString text;     // message text, prompt, or the file dialog's filter
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
        QString proposed;  // proposed input answer, or the picker's start folder
        QString details;   // a message box's details
    };

    QList<Box> boxes;
    QList<QUrl> openedUrls;
    QQueue<MsgResult> messageAnswers;
    QQueue<QString> inputAnswers;
    QQueue<QStringList> fileAnswers;
    QQueue<QString> folderAnswers;
    bool desktopOpens = true;
    // How many times "Copy Report" is pressed while a box with details is up.
    int copyReportPresses = 0;
    // What "Copy Report" put on the clipboard last.
    QString clipboard;
    // Runs while a box is up, as a user would act while it shows; may be empty.
    std::function<void(const Box&)> whileShown;

    QList<Box> messages() const;
    void clear();

protected:
    MsgResult showMessageBox(QWidget* owner, const QString& text, MsgButtons buttons, MsgIcon icon,
                             const QString& caption, const QString& details) override;
    QString showInputBox(QWidget* owner, const QString& prompt, const QString& caption,
                         const QString& proposed) override;
    QStringList showOpenFiles(QWidget* owner, const QString& title, const QString& filter) override;
    QString showFolderPicker(QWidget* owner, const QString& prompt,
                             const QString& startFolder) override;
    bool openDesktop(const QUrl& url) override;
    void copyToClipboard(const QString& text) override;

private:
    void record(const Box& box);
};

// Installs scripted dialogs for the lifetime of this object and restores the previous ones.
class ScopedScriptedDialogs {
public:
    ScopedScriptedDialogs();
    ~ScopedScriptedDialogs();
    ScopedScriptedDialogs(const ScopedScriptedDialogs&) = delete;
    ScopedScriptedDialogs& operator=(const ScopedScriptedDialogs&) = delete;
    ScriptedDialogs* operator->() const { return scripted_; }
    ScriptedDialogs& operator*() const { return *scripted_; }

private:
    ScriptedDialogs* scripted_;
    std::unique_ptr<Dialogs> previous_;
};
