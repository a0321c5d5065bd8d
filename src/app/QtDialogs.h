#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "shell/Dialogs.h"

class QMessageBox;

// The real dialogs: Qt's message box, input box, file dialogs and desktop services. A box asked
// for without an owner belongs to the main window given here.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* mainWindow = nullptr);

    // Box texts keep their carriage returns; the screen wants plain line feeds.
    static QString forDisplay(const QString& text);
    // The message box as it is shown: never taller than the screen it opens on, with any
    // details behind its "Show Details..." button, as a text named "Details" that takes the
    // focus when shown and can be selected and copied by keys, and a "Copy Report" button.
    static std::unique_ptr<QMessageBox> makeMessageBox(QWidget* owner, const QString& text,
                                                       MsgButtons buttons, MsgIcon icon,
                                                       const QString& caption,
                                                       const QString& details);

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
    QWidget* ownerOr(QWidget* owner) const;

    QPointer<QWidget> mainWindow_;
};
