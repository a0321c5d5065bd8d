#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QWidget;

// Every box, file dialog, folder picker and desktop call of the program goes through this
// interface, so tests can answer the boxes from a script and nothing opens on a desktop.
enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Information, Warning };
enum class MsgResult { Ok, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MsgResult messageBox(QWidget* owner, const QString& text, MsgButtons buttons,
                                 MsgIcon icon, const QString& caption) = 0;
    // The typed answer, or the empty text on Cancel.
    virtual QString inputBox(QWidget* owner, const QString& prompt, const QString& caption,
                             const QString& proposed) = 0;
    // Full paths in the dialog's order; empty on Cancel.
    virtual QStringList openFiles(QWidget* owner, const QString& title, const QString& filter) = 0;
    // The chosen folder without a trailing separator (but "/" itself), or empty on Cancel.
    virtual QString browseForFolder(QWidget* owner, const QString& prompt,
                                    const QString& startFolder) = 0;
    // Opens a folder (file URL) or web address in the desktop; false when that failed.
    virtual bool openInDesktop(const QUrl& url) = 0;
};

// The dialogs in use; the Qt ones unless a test installed others.
Dialogs& dialogs();
// Installs a replacement and returns the previous one (null: back to the Qt dialogs).
std::unique_ptr<Dialogs> installDialogs(std::unique_ptr<Dialogs> replacement);

// The application title captions every box that has no caption of its own.
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString& caption = QString());
QString InputBox(const QString& prompt, const QString& proposed = QString(),
                 const QString& caption = QString());

// The window that owns the program's boxes (the main window once it exists).
void setDialogOwner(QWidget* owner);
QWidget* dialogOwner();
