#include "app/OutputDestination.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>

#include "app/WindowControls.h"
#include "conversion/ExistingResults.h"
#include "paths/PathHelpers.h"
#include "settings/Settings.h"
#include "shell/ErrorTrap.h"
#include "shell/FolderPicker.h"

namespace OutputDestination {

namespace {
void enableFolderRow(const WindowControls& ui) {
    ui.Frame1->setEnabled(ui.Option1->isChecked());
}
}  // namespace

QString DefaultOutputFolder() {
    // A fresh account, or a server reached over ssh, often has no desktop folder.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && IsFolder(desktop).value_or(false)) {
        return WithTrailingSeparator(desktop);
    }
    return WithTrailingSeparator(QDir::homePath());
}

void setOptionSelected(QRadioButton* option, bool selected) {
    // Qt refuses to clear the one checked button of an exclusive group, yet the stored choice
    // may clear both: lift the exclusivity while clearing.
    const bool exclusive = option->autoExclusive();
    if (!selected) {
        option->setAutoExclusive(false);
    }
    option->setChecked(selected);
    option->setAutoExclusive(exclusive);
}

void Restore(const WindowControls& ui, const ErrorTrap& trap) {
    // Restoring the stored choice is no choice of the user's: nothing is written back.
    const QSignalBlocker quiet1(ui.Option1);
    const QSignalBlocker quiet2(ui.Option2);
    const QSignalBlocker quiet3(ui.Check1);
    const QSignalBlocker quiet4(ui.Combo1);
    trap(136, [&] {
        ui.Text1->setText(Settings::read(Settings::kOutputFolder, DefaultOutputFolder()));
    });
    trap(138, [&] {
        setOptionSelected(ui.Option1, Settings::toBool(Settings::read(Settings::kOption1)));
    });
    trap(140, [&] {
        setOptionSelected(ui.Option2, Settings::toBool(Settings::read(Settings::kOption2)));
    });
    // Absent, the box is clear: results go where they went before it existed.
    trap(141, [&] {
        ui.Check1->setChecked(Settings::toBool(Settings::read(Settings::kKeepSubFolders)));
    });
    // Absent, or not one of the three words: an existing result is replaced, as it always was.
    trap(148, [&] {
        ui.Combo1->setCurrentIndex(
            static_cast<int>(ExistingResultsOf(Settings::read(Settings::kExistingResults))));
    });
    bool folderOption = false;
    trap(142, [&] { folderOption = ui.Option1->isChecked(); });
    if (folderOption) {
        trap(144, [&] { ui.Frame1->setEnabled(true); });
    } else {
        trap(146, [&] { ui.Frame1->setEnabled(false); });
    }
}

void OptionClicked(const WindowControls& ui) {
    Settings::write(Settings::kOption1, Settings::fromBool(ui.Option1->isChecked()));
    Settings::write(Settings::kOption2, Settings::fromBool(ui.Option2->isChecked()));
    enableFolderRow(ui);
}

void Text1_Change(const WindowControls& ui) {
    Settings::write(Settings::kOutputFolder, ui.Text1->text());
}

void Check1_Click(const WindowControls& ui) {
    Settings::write(Settings::kKeepSubFolders, Settings::fromBool(ui.Check1->isChecked()));
}

void Combo1_Click(const WindowControls& ui) {
    Settings::write(Settings::kExistingResults,
                    WordOf(static_cast<ExistingResults>(ui.Combo1->currentIndex())));
}

void PushButton7_Click(QWidget* owner, const WindowControls& ui) {
    const ErrorTrap trap(TrapId::form1("PushButton7_Click"));
    QString start;
    QString chosen;
    trap(100, [&] { start = Settings::read(Settings::kLastFolderDot); });
    trap(100, [&] { chosen = BrowseForFolder(owner, kSelectFolderPrompt, start); });
    bool cancelled = false;
    trap(102, [&] { cancelled = chosen.isEmpty(); });
    if (cancelled) {
        return;
    }
    trap(104, [&] { Settings::write(Settings::kLastFolderDot, chosen); });
    bool needsSeparator = false;
    trap(106, [&] { needsSeparator = !chosen.endsWith(kSep); });
    if (needsSeparator) {
        trap(108, [&] { ui.Text1->setText(chosen + kSep); });
    } else {
        trap(110, [&] { ui.Text1->setText(chosen); });
    }
}

}  // namespace OutputDestination
