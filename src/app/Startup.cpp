/*
 * Runs the main window's start-up steps, each under one error trap, so a failing step is reported
 * and the next step still runs. Also holds the display check that is made before the toolkit
 * starts. The skin and the hand pointer are looked for in the program folder, and the pointer is
 * loaded only when its file exists. The output destination is restored last and is given the same
 * trap.
 */
#include "app/Startup.h"

#include <QIcon>
#include <QPixmap>
#include <QTreeView>
#include <QUrl>
#include <QtGlobal>
#include <cstdio>

#include "app/AppTitle.h"
#include "app/OutputDestination.h"
#include "app/Skin.h"
#include "app/Twips.h"
#include "app/WindowControls.h"
#include "app/WindowHooks.h"
#include "common/FileListModel.h"
#include "core/AppError.h"
#include "core/Product.h"
#include "intake/SampleFiles.h"
#include "paths/PathHelpers.h"
#include "settings/Settings.h"
#include "shell/Dialogs.h"
#include "shell/ErrorTrap.h"

namespace Startup {

bool displayAvailable() {
    // QT_QPA_PLATFORM counts when it is merely set, even if empty, while the two display variables
    // must be non-empty.
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int reportNoDisplay() {
    std::fputs(
        "Tonvale Software needs a graphical desktop, but no display was found "
        "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "Start it from a desktop session, or over SSH with X forwarding (ssh -X).\n",
        stderr);
    return 1;
}

}  // namespace Startup

namespace {

QIcon applicationIcon() {
    QIcon icon;
    // One resource file per size, so the icon can pick the nearest size for each use.
    for (const int size : {32, 48, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/tonvale-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

// The hand shown over the buttons, from "HAND-M.CUR" beside the program.
QCursor loadHandPointer(const QString& handFile) {
    const QPixmap image(handFile);
    if (image.isNull()) {
        throw AppError(QStringLiteral("Invalid picture"));
    }
    return QCursor(image);
}

// Now and then (a chance of 1 in 100) the maker's home page opens.
void homePageChance(const std::function<double()>& randomSource) {
    const double r = randomSource();
    // With r in [0, 1), this holds only for r in [0.06, 0.07): r = 0.065 gives 6 + 1 = 7 and opens
    // the page, while r = 0.5 gives 51 and does nothing.
    if (static_cast<int>(r * 100) + 1 == 7) {
        dialogs().openInDesktop(QUrl(Product::kHomePage));
    }
}

}  // namespace

void RunStartup(const StartupTarget& target) {
    QWidget& window = target.window;
    const QString& programFolder = target.hooks.programFolder;
    const ErrorTrap trap(TrapId::form1("Form_Load"));
    trap(100, [&] { ApplySkin(window, programFolder); });
    trap(102, [&] { window.setWindowTitle(Product::kProductName); });
    trap(102, [&] { window.setWindowIcon(applicationIcon()); });
    trap(102, [&] { SetAppTitle(target.hooks.productName); });
    const QString handFile = programFolder + QStringLiteral("/HAND-M.CUR");
    bool handPresent = false;
    trap(104, [&] { handPresent = PathExists(handFile); });
    // When the file is absent or the existence check failed, no pointer is loaded and
    // setHandPointer is never called.
    if (handPresent) {
        trap(106, [&] { target.setHandPointer(loadHandPointer(handFile)); });
    }
    trap(108, [&] { homePageChance(target.hooks.random); });
    trap(110, [&] {
        // A sample snapshot is taken only while none is stored.
        if (Settings::read(Settings::kSnapshot).isEmpty()) {
            TakeSampleSnapshot(programFolder);
        }
    });
    trap(132, [&] { target.listModel.setHeaderText(QStringLiteral("WAV File(s)")); });
    // 7000 twips is (14000 + 15) / 30 = 467 logical pixels.
    trap(134, [&] { target.ui.ListView1->setColumnWidth(0, twips(7000)); });
    OutputDestination::Restore(target.ui, trap);
}
