#pragma once

#include <QString>

struct WindowControls;
class QWidget;
class ErrorTrap;
class QRadioButton;

// Where results go: one chosen folder (Option1 with the folder in Text1) or beside each source
// (Option2), whether results keep their sources' sub-folders in the chosen folder (Check1), and
// what becomes of a result already there (Combo1).
// The choice, the folder and the box are kept in the settings store as they change.
namespace OutputDestination {

// Start-up lines 136 to 146, under the start-up's error trap ("Keep Sub-folders" at 141,
// "Existing Results" at 148).
void Restore(const WindowControls& ui, const ErrorTrap& trap);
// Option1_Click and Option2_Click: store both choices, enable the folder row for Option1.
void OptionClicked(const WindowControls& ui);
void Text1_Change(const WindowControls& ui);
// Stores "Keep Sub-folders" as the box now shows it.
void Check1_Click(const WindowControls& ui);
// Stores "Existing Results" as the drop-down now shows it.
void Combo1_Click(const WindowControls& ui);
void PushButton7_Click(QWidget* owner, const WindowControls& ui);

// The folder results go to while none is stored: the user's desktop folder when it exists,
// else the home folder; followed by "/".
QString DefaultOutputFolder();

// Selects or clears an option button; clearing is allowed even when it leaves neither selected.
void setOptionSelected(QRadioButton* option, bool selected);

}  // namespace OutputDestination
