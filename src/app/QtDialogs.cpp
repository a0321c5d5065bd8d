/*
 * Puts the abstract dialog calls onto Qt's widgets. Each show method picks its owner through
 * ownerOr, so a box asked for without an owner goes to the main window. Box texts pass through
 * forDisplay, which turns their carriage returns into line feeds. makeMessageBox builds the
 * message box apart from showing it. When details are given, it also passes the box to
 * offerDetails, which makes the details text reachable by keys and adds a Copy Report button that
 * copies without closing the box. Clipboard and desktop calls go straight to Qt's clipboard and
 * desktop services.
 */
#include "app/QtDialogs.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

#include "paths/PathHelpers.h"

QtDialogs::QtDialogs(QWidget* mainWindow) : mainWindow_(mainWindow) {}

// mainWindow_ is a QPointer, so once the main window is destroyed this gives null and the box has
// no owner.
QWidget* QtDialogs::ownerOr(QWidget* owner) const {
    return owner ? owner : mainWindow_.data();
}

// Replacing "\r\n" first keeps each pair a single break: "a\r\nb\rc" becomes "a\nb\nc", where
// replacing lone "\r" alone would turn "a\r\nb" into "a\n\nb".
QString QtDialogs::forDisplay(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

namespace {

void putOnClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

// Gives its widget the focus each time it is shown.
class FocusWhenShown final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false lets the show event still reach the widget after the focus is set.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            static_cast<QWidget*>(watched)->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
};

// The details are read by keys too: named, focused as they show, selectable; "Copy Report"
// copies them with the box's text and leaves the box open.
void offerDetails(QMessageBox& box, const QString& text, const QString& details) {
    // The box holds a text edit only once detailed text is set, which makeMessageBox does before
    // calling here.
    if (auto* shown = box.findChild<QTextEdit*>()) {
        shown->setAccessibleName(QStringLiteral("Details"));
        shown->setFocusPolicy(Qt::StrongFocus);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The filter's parent is the text edit itself, so it is deleted along with it.
        shown->installEventFilter(new FocusWhenShown(shown));
    }
    QPushButton* copy = box.addButton(QStringLiteral("Copy Report"), QMessageBox::ActionRole);
    // The box closes on any of its buttons; this one only copies.
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) {
        // Disconnecting every connection from this button's clicked signal to the button box
        // removes the path by which a click would finish the dialog.
        QObject::disconnect(copy, &QPushButton::clicked, buttons, nullptr);
    }
    const QString report = Dialogs::wholeReport(text, details);
    // The report is built once and captured by value; with the box as context, the connection ends
    // when the box is destroyed.
    QObject::connect(copy, &QPushButton::clicked, &box, [report] { putOnClipboard(report); });
}

}  // namespace

void QtDialogs::copyToClipboard(const QString& text) {
    putOnClipboard(text);
}

std::unique_ptr<QMessageBox> QtDialogs::makeMessageBox(QWidget* owner, const QString& text,
                                                       MsgButtons buttons, MsgIcon icon,
                                                       const QString& caption,
                                                       const QString& details) {
    // Any icon other than Warning and Information shows no icon.
    const QMessageBox::Icon shownIcon = icon == MsgIcon::Warning       ? QMessageBox::Warning
                                        : icon == MsgIcon::Information ? QMessageBox::Information
                                                                       : QMessageBox::NoIcon;
    auto box = std::make_unique<QMessageBox>(
        shownIcon, caption, forDisplay(text),
        buttons == MsgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    // Plain text, so a "<" in a file name is shown as it stands rather than read as markup.
    box->setTextFormat(Qt::PlainText);
    if (!details.isEmpty()) {
        box->setDetailedText(forDisplay(details));
        offerDetails(*box, forDisplay(text), forDisplay(details));
    }
    return box;
}

MsgResult QtDialogs::showMessageBox(QWidget* owner, const QString& text, MsgButtons buttons,
                                    MsgIcon icon, const QString& caption, const QString& details) {
    const std::unique_ptr<QMessageBox> box =
        makeMessageBox(ownerOr(owner), text, buttons, icon, caption, details);
    // The box is owned here and destroyed when this returns.
    switch (box->exec()) {
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        default:
            // Closing with Escape or the title bar gives neither Yes nor No: a Yes/No box counts
            // that as No, and any other box as Ok.
            return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
}

QString QtDialogs::showInputBox(QWidget* owner, const QString& prompt, const QString& caption,
                                const QString& proposed) {
    bool accepted = false;
    const QString answer = QInputDialog::getText(ownerOr(owner), caption, forDisplay(prompt),
                                                 QLineEdit::Normal, proposed, &accepted);
    // A cancelled dialog gives an empty string, the same as an accepted empty answer.
    return accepted ? answer : QString();
}

QStringList QtDialogs::showOpenFiles(QWidget* owner, const QString& title, const QString& filter) {
    // Qt's own dialog matches the filter's pattern without regard to case, so "SONG.WAV" can be
    // picked too; desktop-native dialogs do not all do that.
    QFileDialog dialog(ownerOr(owner), title, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

QString QtDialogs::showFolderPicker(QWidget* owner, const QString& prompt,
                                    const QString& startFolder) {
    // A start folder that IsFolder does not confirm, including one it cannot judge, is replaced by
    // an empty one, which leaves the start to Qt.
    const QString start = IsFolder(startFolder).value_or(false) ? startFolder : QString();
    const QString chosen =
        QFileDialog::getExistingDirectory(ownerOr(owner), prompt, start, QFileDialog::ShowDirsOnly);
    // Empty when the user cancels the picker.
    if (chosen.isEmpty()) {
        return {};
    }
    // The chosen folder is made absolute against the current folder by AbsolutePathAsOpened.
    return AbsolutePathAsOpened(chosen, QDir::currentPath());
}

bool QtDialogs::openDesktop(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
