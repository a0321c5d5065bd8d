#include "app/Form1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleHints>
#include <QTreeView>
#include <random>

#include "app/AccessibleControls.h"
#include "app/FileDrops.h"
#include "app/ListViewSelection.h"
#include "app/OutputDestination.h"
#include "app/RunBoxes.h"
#include "app/RunNotices.h"
#include "app/SettingsWarning.h"
#include "app/Startup.h"
#include "app/TextProgressBar.h"
#include "app/WindowLayout.h"
#include "app/WindowShortcuts.h"
#include "common/FileList.h"
#include "common/FileListModel.h"
#include "common/IntakeQueue.h"
#include "common/MousePointer.h"
#include "conversion/ConversionRun.h"
#include "intake/AddFilesDialog.h"
#include "intake/AddFolderButton.h"
#include "intake/SampleFiles.h"
#include "listui/HoverPointers.h"
#include "listui/ListCommands.h"
#include "listui/ListEditing.h"
#include "listui/RowReordering.h"
#include "paths/PathHelpers.h"
#include "shell/ErrorTrap.h"

namespace {

// A number in [0, 1) from a generator seeded by the clock.
double clockSeededRandom() {
    static std::mt19937 generator(static_cast<unsigned>(std::random_device{}()) ^
                                  static_cast<unsigned>(time(nullptr)));
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

WindowHooks withClockRandom(WindowHooks hooks) {
    if (!hooks.random) {
        hooks.random = clockSeededRandom;
    }
    return hooks;
}
}  // namespace

Form1::Form1(WindowHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      hooks_(withClockRandom(std::move(hooks))) {
    // Before any control exists: a screen reader's bridge asks for their interfaces as they
    // are made, and keeps the first answer.
    AccessibleControls::installFactory();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    listModel_ = new FileListModel(this);
    WindowLayout::Build(*this, ui_, listModel_);
    fileList_ = std::make_unique<FileList>(*listModel_);
    rowSelection_ = std::make_unique<ListViewSelection>(*ui_.ListView1);
    rowReordering_ = std::make_unique<RowReordering>(*fileList_, *rowSelection_, *ui_.ListView1,
                                                     hooks_.programFolder);
    // The boxes are children of the window, so they outlive the run, which is a member.
    conversionRun_ = std::make_unique<ConversionRun>(*this, *ui_.ProgressBar1, *new RunBoxes(this),
                                                     [this] { return outputChoice(); });
    intakeQueue_ = std::make_unique<IntakeQueue>(*fileList_, *this);
    // Results made into a folder inside the one walked are not sources of the next run.
    intakeQueue_->setFolderLeftOut([this] {
        const OutputChoice choice = outputChoice();
        return choice.folderOption ? CollapseDoubleSeparators(choice.folderText) : QString();
    });
    connectHandlers();
    runNotices_ = new RunNotices(*this, *conversionRun_, *ui_.ProgressBar1);
    WarnOfSettingsFailures(this);
}

Form1::~Form1() {
    // The walk under way ends before the list and the busy state it reports to go.
    intakeQueue_.reset();
}

OutputChoice Form1::outputChoice() const {
    return {ui_.Option1->isChecked(), ui_.Option2->isChecked(), ui_.Text1->text(),
            ui_.Check1->isChecked(), static_cast<ExistingResults>(ui_.Combo1->currentIndex())};
}

QList<QWidget*> Form1::tabOrder() const {
    return WindowLayout::TabOrder(ui_);
}

void Form1::connectHandlers() {
    connect(ui_.PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
    connect(ui_.PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Click(); });
    connect(ui_.PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Click(); });
    connect(ui_.PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Click(); });
    connect(ui_.PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Click(); });
    connect(ui_.PushButton7, &QPushButton::clicked, this, [this] { PushButton7_Click(); });
    // A choice can come by mouse, keys or a screen reader's "Toggle": each selects a button,
    // which the toggle to on tells once, with both buttons already set.
    connect(ui_.Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Option1_Click();
        }
    });
    connect(ui_.Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            Option2_Click();
        }
    });
    for (QRadioButton* option : {ui_.Option1, ui_.Option2}) {
        connect(option, &QRadioButton::toggled, this, &Form1::updateOptionTabStop);
    }
    updateOptionTabStop();
    connect(ui_.Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(ui_.Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(ui_.Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(conversionRun_.get(), &ConversionRun::convertingChanged, this, [this](bool converting) {
        ui_.PushButton2->setText(converting ? WindowLayout::kStopCaption
                                            : WindowLayout::kStartCaption);
    });
    // The closing box reports a run that is over: the window behind it says so already.
    connect(conversionRun_.get(), &ConversionRun::runEnded, this,
            [this] { ui_.PushButton2->setText(WindowLayout::kStartCaption); });
    connect(conversionRun_.get(), &ConversionRun::folderRefused, this, [this] {
        // Where the missing folder is put right.
        (ui_.Text1->isEnabled() ? static_cast<QWidget*>(ui_.Text1) : ui_.Option1)->setFocus();
    });
    listCommands_ = std::make_unique<ListCommands>(*fileList_, *rowSelection_, *this,
                                                   *rowReordering_, *ui_.ListView1,
                                                   QKeySequence::mnemonic(ui_.PushButton4->text()));
    WindowShortcuts::Install(*this, ui_);
    new AccessibleControls(*this, ui_, *listModel_);
    connect(ui_.ListView1, &QAbstractItemView::pressed, this,
            [this](const QModelIndex& row) { ListView1_ItemClick(row); });

    WindowLayout::TrackPointer(*this, ui_, this);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_.ListView1->viewport()) {
        return DispatchListViewportEvent(*this, event);
    }
    if (watched == ui_.ListView1) {
        return DispatchListEvent(*this, event);
    }
    if (event->type() == QEvent::MouseMove) {
        if (qobject_cast<QPushButton*>(watched)) {
            PushButton_MouseMove();
        } else {
            Surface_MouseMove();
        }
    }
    return false;
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    Surface_MouseMove();
    QWidget::mouseMoveEvent(event);
}

void Form1::showEvent(QShowEvent* event) {
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = this->screen()) {
            WindowLayout::FitToScreen(*this, screen->availableGeometry());
        }
    }
    QWidget::showEvent(event);
}

void Form1::updateOptionTabStop() {
    // The two options are one Tab stop, at the chosen one; the arrow keys move between them.
    const bool besideChosen = ui_.Option2->isChecked() && !ui_.Option1->isChecked();
    ui_.Option1->setFocusPolicy(besideChosen ? Qt::ClickFocus : Qt::StrongFocus);
    ui_.Option2->setFocusPolicy(besideChosen ? Qt::StrongFocus : Qt::ClickFocus);
}

void Form1::setRunNotifier(std::unique_ptr<RunNotifier> notifier) {
    runNotices_->setNotifier(std::move(notifier));
}

void Form1::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

void Form1::Form_Unload() {
    // Settings are written as they change, so nothing is left to save. A run under way ends
    // its converters and removes their unfinished results within about 2 s, however they
    // behave; a walk under way ends at once, and the program ends through its event loop as its
    // last window closes.
    conversionRun_->abandon();
    intakeQueue_->end();
}

void Form1::setMousePointer(int value) {
    mousePointer_ = value;
    switch (value) {
        case MousePointer::kArrow:
            setCursor(Qt::ArrowCursor);
            break;
        case MousePointer::kHourglass:
            setCursor(Qt::WaitCursor);
            break;
        case MousePointer::kCustom:
            setCursor(customPointer_.value_or(QCursor(Qt::PointingHandCursor)));
            break;
        default:
            unsetCursor();
            break;
    }
}

void Form1::beginBusy() {
    if (busyWork_++ == 0) {
        setMousePointer(MousePointer::kHourglass);
        AccessibleControls::busyChanged(this);
    }
}

void Form1::endBusy() {
    if (busyWork_ > 0 && --busyWork_ == 0) {
        setMousePointer(MousePointer::kDefault);
        AccessibleControls::busyChanged(this);
    }
}

void Form1::Form_Load() {
    RunStartup(
        {*this, ui_, *listModel_, hooks_, [this](const QCursor& hand) { customPointer_ = hand; }});
}

void Form1::PushButton1_Click() {
    AddFilesByDialog(*intakeQueue_, this);
}
void Form1::PushButton2_Click() {
    QElapsedTimer click;
    click.start();
    const bool converting = conversionRun_->IsConverting();
    // People double-click buttons: the second click lands on "Stop Converting" and is no Stop.
    if (converting && startClick_.isValid() &&
        startClick_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        return;
    }
    conversionRun_->PushButton2_Click(fileList_->rows());
    if (!converting && conversionRun_->IsConverting()) {
        startClick_ = click;
    }
}
void Form1::stopConverting() {
    if (conversionRun_->IsConverting()) {
        conversionRun_->stop();
    }
}
void Form1::PushButton3_Click() {
    AddAllFilesInFolder(*intakeQueue_, this);
}
void Form1::PushButton4_Click() {
    ListEditing::PushButton4_Click(*fileList_, *this);
}
void Form1::PushButton5_Click() {
    ErrorTrap(TrapId::form1("PushButton5_Click"))(
        100, [this] { LoadSampleFiles(*fileList_, *intakeQueue_, hooks_.programFolder); });
}
void Form1::PushButton7_Click() {
    OutputDestination::PushButton7_Click(this, ui_);
}
void Form1::Option1_Click() {
    OutputDestination::OptionClicked(ui_);
}
void Form1::Option2_Click() {
    OutputDestination::OptionClicked(ui_);
}
void Form1::Text1_Change() {
    OutputDestination::Text1_Change(ui_);
}
void Form1::Check1_Click() {
    OutputDestination::Check1_Click(ui_);
}

void Form1::Combo1_Click() {
    OutputDestination::Combo1_Click(ui_);
}

void Form1::ListView1_OLEDragOver(QDragMoveEvent* event) {
    AnswerFileDrag(event);
}
void Form1::ListView1_OLEDragDrop(QDropEvent* event) {
    TakeFileDrop(*intakeQueue_, event);
}
void Form1::ListView1_KeyDown(int key, Qt::KeyboardModifiers shift) {
    ListEditing::ListView1_KeyDown(*fileList_, *rowSelection_, *this, key, shift);
}
void Form1::ListView1_DblClick() {
    ListEditing::ListView1_DblClick(*fileList_, *rowSelection_, *this);
}
void Form1::ListView1_ItemClick(const QModelIndex&) {
    // Holding the button on a row and moving belongs to the reordering, never to a drag of the
    // row out of the list. Dropping files onto the list is a separate switch and stays on.
    ui_.ListView1->setDragEnabled(false);
    rowReordering_->ListView1_ItemClick();
}
bool Form1::ListView1_MouseDown(QMouseEvent* event) {
    // A plain press on one of several selected rows takes them all along.
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
        rowReordering_->pressOnSelection(rowSelection_->rowAt(event->position().toPoint()))) {
        ui_.ListView1->setFocus(Qt::MouseFocusReason);
        return true;
    }
    // Ctrl or Shift with a press changes the selection; it never starts moving rows.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
        rowReordering_->ListView1_MouseDown();
    }
    return false;
}
void Form1::ListView1_GotFocus(Qt::FocusReason reason) {
    ListEditing::ListView1_GotFocus(*fileList_, *rowSelection_, reason);
}
void Form1::ListView1_MouseMove(QMouseEvent* event) {
    HoverPointers::ShowDefault(*this, *this);
    rowReordering_->ListView1_MouseMove(event->position().toPoint());
}
void Form1::ListView1_MouseUp(QMouseEvent*) {
    rowReordering_->ListView1_MouseUp();
}
void Form1::PushButton_MouseMove() {
    HoverPointers::ShowHand(*this, *this);
}
void Form1::Surface_MouseMove() {
    HoverPointers::ShowDefault(*this, *this);
}
