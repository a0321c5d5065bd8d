#pragma once

#include <cstdio>

#include "shell/Dialogs.h"

// The dialogs of a run without a window: every message box is printed to standard error, and
// nothing can be asked, so the questions answer as Cancel or No would. A terminal has no "Show
// Details...": a box with details prints its first paragraph, then the details in full.
class ConsoleDialogs final : public Dialogs {
public:
    // quiet: only warnings are printed (failures, refusals, the boxes with the warning icon).
    explicit ConsoleDialogs(bool quiet, std::FILE* out = stderr) : quiet_(quiet), out_(out) {}

    // A box's text as printed: plain line feeds, ending with one.
    static QString printed(const QString& text, const QString& details);
    // Prints a box's text on out; quiet, only a warning.
    static void print(std::FILE* out, bool quiet, const QString& text, const QString& details,
                      MsgIcon icon);

protected:
    MsgResult showMessageBox(QWidget* owner, const QString& text, MsgButtons buttons, MsgIcon icon,
                             const QString& caption, const QString& details) override;
    QString showInputBox(QWidget* owner, const QString& prompt, const QString& caption,
                         const QString& proposed) override;
    QStringList showOpenFiles(QWidget* owner, const QString& title, const QString& filter) override;
    QString showFolderPicker(QWidget* owner, const QString& prompt,
                             const QString& startFolder) override;
    bool openDesktop(const QUrl& url) override;
    // A terminal has no clipboard; the report is printed whole already.
    void copyToClipboard(const QString&) override {}

private:
    bool quiet_;
    std::FILE* out_;
};
