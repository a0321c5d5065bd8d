#include "shell/Dialogs.h"

#include <QPointer>
#include <QWidget>

#include "core/Product.h"
#include "shell/QtDialogs.h"

namespace {
std::unique_ptr<Dialogs>& current() {
    static std::unique_ptr<Dialogs> dialogs = std::make_unique<QtDialogs>();
    return dialogs;
}
QPointer<QWidget>& owner() {
    static QPointer<QWidget> widget;
    return widget;
}
QString captionOrTitle(const QString& caption) {
    return caption.isEmpty() ? Product::appTitle() : caption;
}
}  // namespace

Dialogs& dialogs() {
    return *current();
}

std::unique_ptr<Dialogs> installDialogs(std::unique_ptr<Dialogs> replacement) {
    if (!replacement) {
        replacement = std::make_unique<QtDialogs>();
    }
    current().swap(replacement);
    return replacement;
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& caption) {
    return dialogs().messageBox(dialogOwner(), text, buttons, icon, captionOrTitle(caption));
}

QString InputBox(const QString& prompt, const QString& proposed, const QString& caption) {
    return dialogs().inputBox(dialogOwner(), prompt, captionOrTitle(caption), proposed);
}

void setDialogOwner(QWidget* widget) {
    owner() = widget;
}
QWidget* dialogOwner() {
    return owner().data();
}
