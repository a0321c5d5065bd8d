#include "app/OutputDestination.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>

#include "app/Form1.h"
#include "core/AppError.h"
#include "paths/PathHelpers.h"
#include "settings/Settings.h"
#include "shell/ErrorTrap.h"
#include "shell/FolderPicker.h"

namespace OutputDestination {

namespace {
void enableFolderRow(Form1& form) {
    form.Frame1->setEnabled(form.Option1->isChecked());
}
}  // namespace

QString GetDesktopFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty()) {
        throw AppError(QStringLiteral("The desktop folder is not known."));
    }
    return desktop + kSep;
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

void Restore(Form1& form, const ErrorTrap& trap) {
    // Restoring the stored choice is no choice of the user's: nothing is written back.
    const QSignalBlocker quiet1(form.Option1);
    const QSignalBlocker quiet2(form.Option2);
    const QSignalBlocker quiet3(form.Check1);
    trap(136, [&] {
        const QString desktop = GetDesktopFolder();
        form.Text1->setText(Settings::read(Settings::kOutputFolder, desktop));
    });
    trap(138, [&] {
        setOptionSelected(form.Option1, Settings::toBool(Settings::read(Settings::kOption1)));
    });
    trap(140, [&] {
        setOptionSelected(form.Option2, Settings::toBool(Settings::read(Settings::kOption2)));
    });
    // Absent, the box is clear: results go where they went before it existed.
    trap(141, [&] {
        form.Check1->setChecked(Settings::toBool(Settings::read(Settings::kKeepSubFolders)));
    });
    bool folderOption = false;
    trap(142, [&] { folderOption = form.Option1->isChecked(); });
    if (folderOption) {
        trap(144, [&] { form.Frame1->setEnabled(true); });
    } else {
        trap(146, [&] { form.Frame1->setEnabled(false); });
    }
}

void OptionClicked(Form1& form) {
    Settings::write(Settings::kOption1, Settings::fromBool(form.Option1->isChecked()));
    Settings::write(Settings::kOption2, Settings::fromBool(form.Option2->isChecked()));
    enableFolderRow(form);
}

void Text1_Change(Form1& form) {
    Settings::write(Settings::kOutputFolder, form.Text1->text());
}

void Check1_Click(Form1& form) {
    Settings::write(Settings::kKeepSubFolders, Settings::fromBool(form.Check1->isChecked()));
}

void PushButton7_Click(Form1& form) {
    const ErrorTrap trap(TrapId::form1("PushButton7_Click"));
    QString start;
    QString chosen;
    trap(100, [&] { start = Settings::read(Settings::kLastFolderDot); });
    trap(100, [&] { chosen = BrowseForFolder(&form, kSelectFolderPrompt, start); });
    bool cancelled = false;
    trap(102, [&] { cancelled = chosen.isEmpty(); });
    if (cancelled) {
        return;
    }
    trap(104, [&] { Settings::write(Settings::kLastFolderDot, chosen); });
    bool needsSeparator = false;
    trap(106, [&] { needsSeparator = !chosen.endsWith(kSep); });
    if (needsSeparator) {
        trap(108, [&] { form.Text1->setText(chosen + kSep); });
    } else {
        trap(110, [&] { form.Text1->setText(chosen); });
    }
}

}  // namespace OutputDestination
