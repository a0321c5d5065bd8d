#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class TextProgressBar;

// The main window's controls; each has its name as objectName. The window owns them and hands
// them to the parts of itself that set them up or read them; nothing outside the window holds
// them.
struct WindowControls {
    // Off the window's face, taking no focus; gone (null) once the window, which holds the focus
    // as it opens, has handed it on.
    QPushButton* Command1 = nullptr;
    QTreeView* ListView1 = nullptr;
    TextProgressBar* ProgressBar1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QGroupBox* Frame5 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* PushButton7 = nullptr;
    // "Keep sub-folders", in the folder row: enabled with it.
    QCheckBox* Check1 = nullptr;
    // "If a result exists:" and its choice, on a row of their own below the two options: they
    // count with either.
    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;
};
