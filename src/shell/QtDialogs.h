#pragma once

#include "shell/Dialogs.h"

// The real dialogs: Qt's message box, input box, file dialogs and desktop services.
class QtDialogs final : public Dialogs {
public:
    // Box texts keep their carriage returns; the screen wants plain line feeds.
    static QString forDisplay(const QString& text);

protected:
    MsgResult showMessageBox(QWidget* owner, const QString& text, MsgButtons buttons, MsgIcon icon,
                             const QString& caption) override;
    QString showInputBox(QWidget* owner, const QString& prompt, const QString& caption,
                         const QString& proposed) override;
    QStringList showOpenFiles(QWidget* owner, const QString& title, const QString& filter) override;
    QString showFolderPicker(QWidget* owner, const QString& prompt,
                             const QString& startFolder) override;
    bool openDesktop(const QUrl& url) override;
};
