/*
 * Applies an optional skin found at a fixed path under the program folder. When the file is
 * present, the window and its labels, option buttons, check boxes and group boxes are painted in
 * the window's button colours. The file is then read and set as the window's style sheet, and a
 * read failure throws AppError. A missing or hidden file leaves the window unchanged.
 */
#include "app/Skin.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "app/SurfaceColours.h"
#include "core/AppError.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"

namespace {

// Present means an ordinary, not hidden, file of exactly that path.
bool skinPresent(const QString& path) {
    return IsExistingFile(path) && !FileNameOfPath(path).startsWith(QLatin1Char('.'));
}

}  // namespace

void ApplySkin(QWidget& window, const QString& programFolder) {
    const QString skinFile = programFolder + QStringLiteral("/x/o.cjs");
    if (!skinPresent(skinFile)) {
        return;
    }
    // The dialog face comes with the text colour of the same palette.
    const QColor dialogFace = window.palette().color(QPalette::Button);
    const QColor faceText = window.palette().color(QPalette::ButtonText);
    PaintSurface(&window, dialogFace, faceText);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(child) || qobject_cast<QCheckBox*>(child) ||
            qobject_cast<QGroupBox*>(child) || qobject_cast<QLabel*>(child)) {
            PaintSurface(child, dialogFace, faceText);
        }
    }
    QFile skin(skinFile);
    if (!skin.open(QIODevice::ReadOnly)) {
        // The colours are already painted when this throws; only the style sheet is left unset.
        throw AppError(skin.errorString());
    }
    window.setStyleSheet(QString::fromUtf8(skin.readAll()));
}
