/*
 * Gives the main window and its progress bar accessible interfaces of their own through a factory
 * installed once per process, and sets names and descriptions on the other controls. The
 * constructor installs the factory, names controls from their captions with '&' removed, names the
 * list from the model's first header and keeps that name current, and describes the list by its
 * tooltip, row count and keys. Row insertions, removals and resets only start a zero-interval
 * single-shot timer, so a burst of changes leads to one describeList call. The window's busy value
 * is read from BusyState when asked; busyChanged only announces that it moved.
 */
#include "app/AccessibleControls.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "app/TextProgressBar.h"
#include "app/WindowControls.h"
#include "common/BusyState.h"
#include "common/FileListModel.h"
#include "conversion/ProgressDisplay.h"
#include "listui/ListCommands.h"

namespace {

// Used both as the bar's fallback name in text() and as the name the constructor sets, so the two
// agree.
const QString kProgressName = QStringLiteral("Progress");

// The progress bar: named "Progress", with the text it shows as its value text and its
// description, and its number as its value.
class ProgressBarAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressBarAccessible(TextProgressBar* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    TextProgressBar* bar() const { return static_cast<TextProgressBar*>(widget()); }

    // Name falls back to "Progress" only when the widget's accessible name is empty; Value is the
    // shown text, not the number; kinds not handled here go to the base class.
    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Name: {
                const QString name = bar()->accessibleName();
                return name.isEmpty() ? kProgressName : name;
            }
            case QAccessible::Value:
                return bar()->text();
            case QAccessible::Description:
                // At rest the bar's caption would be heard as its description.
                return bar()->text() == kIdleProgressText ? QStringLiteral("Idle") : bar()->text();
            default:
                return QAccessibleWidget::text(kind);
        }
    }

    // Without this cast assistive tools asking for the value interface would get none, and
    // currentValue and the limits below would never be read.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return bar()->value(); }
    // The value is ignored: assistive tools cannot change the bar.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }
};

// The main window: a frame, busy during a folder walk or a run (Qt sets that state for no
// window itself).
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // A window that does not derive from BusyState keeps the base state unchanged.
        if (const auto* busy = dynamic_cast<const BusyState*>(widget())) {
            state.busy = busy->isBusy();
        }
        return state;
    }
};

// Qt calls this with each object's class name; nullptr lets Qt fall back to its default interface.
// The Form1 case also checks isWidgetType before its static_cast; the TextProgressBar case relies
// on the class name alone.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("Form1") && object->isWidgetType()) {
        // A top-level QWidget would be a "filler" to the desktop's screen readers.
        return new WindowAccessible(static_cast<QWidget*>(object));
    }
    if (className == QLatin1String("TextProgressBar")) {
        return new ProgressBarAccessible(static_cast<TextProgressBar*>(object));
    }
    return nullptr;
}

// Every '&' goes: "&Folder" gives "Folder", and "&&" leaves nothing of either sign.
QString withoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

}  // namespace

void AccessibleControls::busyChanged(QWidget* window) {
    // Only the busy flag is marked as changed; the new value is read back through the window's
    // interface state().
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(window, changed);
    QAccessible::updateAccessibility(&event);
}

void AccessibleControls::installFactory() {
    // A function-local static is initialised once, so building several AccessibleControls still
    // installs the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

AccessibleControls::AccessibleControls(QWidget& window, const WindowControls& ui,
                                       FileListModel& model)
    : QObject(&window), list_(ui.ListView1), model_(model) {
    installFactory();
    // The folder box takes the caption of the option beside it as its name.
    ui.Text1->setAccessibleName(withoutMnemonic(ui.Option1->text()));
    // Its caption "..." says nothing when heard.
    ui.PushButton7->setAccessibleName(QStringLiteral("Choose folder"));
    ui.PushButton7->setAccessibleDescription(QStringLiteral("Choose the folder for the results"));
    ui.ProgressBar1->setAccessibleName(kProgressName);
    ui.Check1->setAccessibleName(withoutMnemonic(ui.Check1->text()));
    ui.Check1->setAccessibleDescription(
        QStringLiteral("Results keep the sub-folders their sources were found in"));
    ui.Combo1->setAccessibleName(withoutMnemonic(ui.Label1->text()));
    ui.Combo1->setAccessibleDescription(
        QStringLiteral("What becomes of a file already in a result's place"));

    // Named now and again whenever the model's header data changes.
    nameList();
    connect(&model_, &QAbstractItemModel::headerDataChanged, this, &AccessibleControls::nameList);
    listChanged_.setSingleShot(true);
    listChanged_.setInterval(0);
    connect(&listChanged_, &QTimer::timeout, this, &AccessibleControls::describeList);
    // The timer is started only when idle; with a zero interval it fires after the events already
    // queued, so thousands of inserted rows give one description.
    const auto rowsChanged = [this] {
        if (!listChanged_.isActive()) {
            listChanged_.start();
        }
    };
    connect(&model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(&model, &QAbstractItemModel::modelReset, this, rowsChanged);
    // Described at once so the list has a description before its first row change.
    describeList();
}

void AccessibleControls::nameList() {
    list_->setAccessibleName(model_.headerData(0, Qt::Horizontal).toString());
}

void AccessibleControls::describeList() {
    const int count = model_.rowCount();
    // 0 rows give "No files.", 1 gives "1 file.", 3 give "3 files.".
    const QString files = count == 0   ? QStringLiteral("No files.")
                          : count == 1 ? QStringLiteral("1 file.")
                                       : QStringLiteral("%1 files.").arg(count);
    // The list's own keys, as the buttons name theirs.
    const auto name = [](const QKeySequence& key) {
        return key.toString(QKeySequence::NativeText);
    };
    const QString keys =
        QStringLiteral(
            "%1: remove the selected rows. %2: the list's commands. %3, %4: move the "
            "selected rows; %5, %6: to the top, to the bottom.")
            .arg(name(Qt::Key_Delete), name(Qt::Key_Menu), name(ListCommands::kMoveUpKey),
                 name(ListCommands::kMoveDownKey), name(ListCommands::kMoveToTopKey),
                 name(ListCommands::kMoveToBottomKey));
    // Tooltip, count and keys joined by spaces; an empty tooltip leaves a leading space.
    list_->setAccessibleDescription(list_->toolTip() + QLatin1Char(' ') + files + QLatin1Char(' ') +
                                    keys);
}
