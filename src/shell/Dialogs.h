#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QObject;
class QWidget;

// Every box, file dialog, folder picker and desktop call of the program goes through this
// interface, so tests can answer the boxes from a script and nothing opens on a desktop.
enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Information, Warning };
enum class MsgResult { Ok, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // owner: the window a box belongs to; null for the program's main window, if any.
    // details: a longer text the box offers to show (scrolled, to be read and copied); may be
    // empty. A box with details also offers "Copy Report" (see copyReport), which leaves it open.
    MsgResult messageBox(QWidget* owner, const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& caption, const QString& details = QString());
    // The typed answer, or the empty text on Cancel.
    QString inputBox(QWidget* owner, const QString& prompt, const QString& caption,
                     const QString& proposed);
    // Full paths in the dialog's order; empty on Cancel.
    QStringList openFiles(QWidget* owner, const QString& title, const QString& filter);
    // The chosen folder without a trailing separator (but "/" itself), or empty on Cancel.
    QString browseForFolder(QWidget* owner, const QString& prompt, const QString& startFolder);
    // Opens a folder (file URL) or web address in the desktop; false when that failed.
    bool openInDesktop(const QUrl& url) { return openDesktop(url); }
    // "Copy Report" of a box with details: its text, a blank line and the details, together.
    static QString wholeReport(const QString& text, const QString& details);
    // What "Copy Report" does: the whole report onto the clipboard.
    void copyReport(const QString& text, const QString& details) {
        copyToClipboard(wholeReport(text, details));
    }

protected:
    // What each kind of box does; the public calls above keep count of the open ones.
    virtual MsgResult showMessageBox(QWidget* owner, const QString& text, MsgButtons buttons,
                                     MsgIcon icon, const QString& caption,
                                     const QString& details) = 0;
    virtual QString showInputBox(QWidget* owner, const QString& prompt, const QString& caption,
                                 const QString& proposed) = 0;
    virtual QStringList showOpenFiles(QWidget* owner, const QString& title,
                                      const QString& filter) = 0;
    virtual QString showFolderPicker(QWidget* owner, const QString& prompt,
                                     const QString& startFolder) = 0;
    virtual bool openDesktop(const QUrl& url) = 0;
    virtual void copyToClipboard(const QString& text) = 0;
};

// The dialogs in use: the window installs its Qt dialogs, a test its scripted ones; until then
// every box is printed on standard error and every question answers as Cancel or No would.
Dialogs& dialogs();
// Installs a replacement and returns the previous one (null: back to the printed boxes).
std::unique_ptr<Dialogs> installDialogs(std::unique_ptr<Dialogs> replacement);

// The application title captions every box that has no caption of its own; the box belongs to
// the program's main window, if there is one.
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString& caption = QString(),
                 const QString& details = QString());
QString InputBox(const QString& prompt, const QString& proposed = QString(),
                 const QString& caption = QString());

// Runs the action from the event loop once no box is open, so that work which went on behind
// an open box does not put its own box on top of it. Dropped when the context goes first.
void WhenNoBoxIsOpen(QObject* context, std::function<void()> action);
