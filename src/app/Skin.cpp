#include "app/Skin.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "app/Form1.h"
#include "app/SurfaceColours.h"
#include "core/AppError.h"
#include "core/Product.h"
#include "paths/FolderListing.h"
#include "paths/PathHelpers.h"

namespace {

// Present means an ordinary, not hidden, file of exactly that path.
bool skinPresent(const QString& path) {
    return IsExistingFile(path) && !FileNameOfPath(path).startsWith(QLatin1Char('.'));
}

}  // namespace

void ApplySkin(Form1& form) {
    const QString skinFile = Product::programFolder() + QStringLiteral("/x/o.cjs");
    if (!skinPresent(skinFile)) {
        return;
    }
    // The dialog face comes with the text colour of the same palette.
    const QColor dialogFace = form.palette().color(QPalette::Button);
    const QColor faceText = form.palette().color(QPalette::ButtonText);
    PaintSurface(&form, dialogFace, faceText);
    for (QWidget* child : form.findChildren<QWidget*>()) {
        if (qobject_cast<QRadioButton*>(child) || qobject_cast<QCheckBox*>(child) ||
            qobject_cast<QGroupBox*>(child) || qobject_cast<QLabel*>(child)) {
            PaintSurface(child, dialogFace, faceText);
        }
    }
    QFile skin(skinFile);
    if (!skin.open(QIODevice::ReadOnly)) {
        throw AppError(skin.errorString());
    }
    form.setStyleSheet(QString::fromUtf8(skin.readAll()));
}
