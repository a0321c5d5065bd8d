// What a screen reader meets, through the real widgets' accessible interfaces: names,
// descriptions and roles, the rows and their places, the bar's text and its events during a
// run, the window's busy state, the closing box's details; and captions that stay readable under
// light, dark and high-contrast palettes.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>
#include <QTreeView>
#include <cmath>
#include <memory>

#include "app/QtDialogs.h"
#include "app/TextProgressBar.h"
#include "common/FileList.h"
#include "common/FileListModel.h"
#include "conversion/ConversionRun.h"
#include "listui/RowPathDelegate.h"
#include "settings/Settings.h"
#include "support/FormFixture.h"
#include "support/ListMouse.h"
#include "support/SoundFiles.h"

using namespace ListMouse;

namespace {

const QString kHint = QStringLiteral(
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
    "window to reveal full names.");
const QString kListKeys = QStringLiteral(
    " Del: remove the selected rows. Menu: the list's commands. Alt+Up, Alt+Down: move the "
    "selected rows; Alt+Home, Alt+End: to the top, to the bottom.");

// Every accessibility event while it lives, as a screen reader's bridge would get them; Qt sends
// them only with the bridge on (test_accessibility_bridge runs those cases in a session of its
// own).
struct HeardEvents {
    struct Heard {
        QObject* object;
        QAccessible::Event type;
        int child;
        QAccessible::State changed;
        QString value;
    };
    HeardEvents() {
        heard().clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            QAccessible::State changed;
            if (event->type() == QAccessible::StateChanged) {
                changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
            }
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(event->object());
            heard().append({event->object(), event->type(), event->child(), changed,
                            iface ? iface->text(QAccessible::Value) : QString()});
        });
    }
    ~HeardEvents() { QAccessible::installUpdateHandler(nullptr); }
    static QList<Heard>& heard() {
        static QList<Heard> events;
        return events;
    }
    // Whether events are heard at all: only where a screen reader's bridge is on.
    static bool bridgeOn() {
        return qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") &&
               QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
    }
    QList<Heard> of(QObject* object, QAccessible::Event type) const {
        QList<Heard> found;
        for (const Heard& event : heard()) {
            if (event.object == object && event.type == type) {
                found.append(event);
            }
        }
        return found;
    }
};

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The names of everything in the window's accessible tree below it (the controls lie on a
// surface in a scroll area).
QStringList accessibleChildren(Form1& form) {
    QStringList names;
    QList<QAccessibleInterface*> pending = {accessible(&form)};
    while (!pending.isEmpty()) {
        QAccessibleInterface* parent = pending.takeFirst();
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            if (child && child->object()) {
                names << child->object()->objectName();
                pending << child;
            }
        }
    }
    return names;
}

// What the bar told screen readers: each event with the text the bar exposed then.
struct BarEvent {
    QAccessible::Event type;
    QString text;
};
QList<BarEvent> barEvents;
QObject* watchedBar = nullptr;

void recordBarEvent(QAccessibleEvent* event) {
    if (event->object() == watchedBar) {
        barEvents.append({event->type(), accessible(watchedBar)->text(QAccessible::Value)});
    }
}

QStringList barTexts() {
    QStringList texts;
    for (const BarEvent& event : barEvents) {
        if (event.type == QAccessible::DescriptionChanged &&
            (texts.isEmpty() || texts.last() != event.text)) {
            texts << event.text;
        }
    }
    return texts;
}

// A converter that fails at once, but for a file named slow* only once the file go exists.
QByteArray slowWaitsFor(const QString& go) {
    return QStringLiteral(
               "#!/bin/sh\n"
               "case $(basename \"$2\") in\n"
               "  slow*) while [ ! -e '%1' ]; do sleep 0.02; done;;\n"
               "esac\n"
               "exit 1\n")
        .arg(go)
        .toUtf8();
}

// A run of these files in folder, beside their sources, this many at once, polled often.
void prepareRun(FormFixture& f, const QString& folder, int parallel,
                std::initializer_list<const char*> names) {
    f->conversionRun().setPollInterval(5);
    Settings::write(Settings::kParallelConversions, QString::number(parallel));
    ui(f).Option2->setChecked(true);
    for (const char* name : names) {
        f->fileList().AppendFileRow(SoundFiles::makeWav(folder, QLatin1String(name)));
    }
}

double luminance(const QColor& colour) {
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// WCAG's contrast ratio, from 1 to 21.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour a widget's caption is drawn in and the colour it is drawn on, as the widget
// paints them: buttons, edit boxes and lists paint their own background; a caption on the
// surface shows the background of the nearest widget that fills its own.
std::pair<QColor, QColor> captionColours(QWidget* widget) {
    const QPalette& palette = widget->palette();
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
        return {palette.color(QPalette::ButtonText), palette.color(QPalette::Button)};
    }
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractItemView*>(widget)) {
        return {palette.color(QPalette::Text), palette.color(QPalette::Base)};
    }
    QWidget* surface = widget;
    while (!surface->autoFillBackground() && surface->parentWidget()) {
        surface = surface->parentWidget();
    }
    // The bar draws its groove in its own window colour.
    if (qobject_cast<QProgressBar*>(widget)) {
        surface = widget;
    }
    return {palette.color(widget->foregroundRole()),
            surface->palette().color(surface->backgroundRole())};
}

QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    dark.setColor(QPalette::Text, QColor(238, 238, 236));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    dark.setColor(QPalette::Highlight, QColor(21, 83, 158));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return dark;
}

QPalette highContrastPalette() {
    QPalette high(Qt::white, Qt::black);
    for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        high.setColor(text, Qt::white);
    }
    for (QPalette::ColorRole back : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        high.setColor(back, Qt::black);
    }
    high.setColor(QPalette::Highlight, Qt::yellow);
    high.setColor(QPalette::HighlightedText, Qt::black);
    return high;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void controls_data();
    void controls();
    void listDescriptionFollowsTheRows();
    void rowsByFileNameFirst();
    void hiddenHolderLeavesTheTree();
    void rowPlaceAndPath_data();
    void rowPlaceAndPath();
    void rowTooltips_data();
    void rowTooltips();
    void longPathsShortenedInTheMiddle_data();
    void longPathsShortenedInTheMiddle();
    void enteringTheListIsHeard();
    void noFocusEventOutOfSight();
    void barTextToldOnceASecond();
    void detailsAndCopyReport();
    void runAsHeard();
    void barDuringARun();
    void captionContrast_data();
    void captionContrast();
};

void AccessibilityTest::cleanup() {
    QAccessible::installUpdateHandler(nullptr);
    watchedBar = nullptr;
    barEvents.clear();
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void AccessibilityTest::controls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::newRow("window") << "Form1" << int(QAccessible::Window) << "Tonvale Software"
                            << "";
    QTest::newRow("list") << "ListView1" << int(QAccessible::Tree) << "WAV File(s)"
                          << kHint + QStringLiteral(" No files.") + kListKeys;
    QTest::newRow("Add WAV File(s)")
        << "PushButton1" << int(QAccessible::Button) << "Add WAV File(s)"
        << "Ctrl+O";
    QTest::newRow("Add All") << "PushButton3" << int(QAccessible::Button)
                             << "Add All WAV File(s) In Folder"
                             << "Ctrl+Shift+O";
    QTest::newRow("Clear List") << "PushButton4" << int(QAccessible::Button) << "Clear List"
                                << "";
    QTest::newRow("Load Sample") << "PushButton5" << int(QAccessible::Button)
                                 << "Load Sample/Example Files"
                                 << "";
    QTest::newRow("Save Option") << "Frame5" << int(QAccessible::Grouping) << "Save Option"
                                 << "";
    QTest::newRow("first option") << "Option1" << int(QAccessible::RadioButton)
                                  << "Save results to this folder:"
                                  << "";
    QTest::newRow("folder box") << "Text1" << int(QAccessible::EditableText)
                                << "Save results to this folder:"
                                << "";
    QTest::newRow("...") << "PushButton7" << int(QAccessible::Button) << "Choose folder"
                         << "Choose the folder for the results";
    QTest::newRow("keep sub-folders")
        << "Check1" << int(QAccessible::CheckBox) << "Keep sub-folders"
        << "Results keep the sub-folders their sources were found in";
    QTest::newRow("second option")
        << "Option2" << int(QAccessible::RadioButton) << "Save results in folder of original file"
        << "";
    // On Linux a drop-down's name is its choice; its caption comes as its label (a relation).
    QTest::newRow("if a result exists") << "Combo1" << int(QAccessible::ComboBox) << "Replace it"
                                        << "What becomes of a file already in a result's place";
    QTest::newRow("Start Converting")
        << "PushButton2" << int(QAccessible::Button) << "Start Converting"
        << "Ctrl+Return";
    QTest::newRow("bar at rest") << "ProgressBar1" << int(QAccessible::ProgressBar) << "Progress"
                                 << "Idle";
}

void AccessibilityTest::controls() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    FormFixture f;
    QObject* object = control == QLatin1String("Form1")
                          ? static_cast<QObject*>(&f.form())
                          : static_cast<QObject*>(f->findChild<QWidget*>(control));
    QAccessibleInterface* iface = accessible(object);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

void AccessibilityTest::listDescriptionFollowsTheRows() {
    FormFixture f;
    QAccessibleInterface* list = accessible(ui(f).ListView1);
    fill(f.form(), {"/music/a.wav", "/music/b.wav", "/music/c.wav"});
    QTRY_COMPARE(list->text(QAccessible::Description),
                 kHint + QStringLiteral(" 3 files.") + kListKeys);
    click(f.form(), 1);
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    QTest::keyClick(ui(f).ListView1, Qt::Key_Delete);
    QTRY_COMPARE(list->text(QAccessible::Description),
                 kHint + QStringLiteral(" 1 file.") + kListKeys);
    QTest::mouseClick(ui(f).PushButton4, Qt::LeftButton);
    QTRY_COMPARE(list->text(QAccessible::Description),
                 kHint + QStringLiteral(" No files.") + kListKeys);
}

void AccessibilityTest::rowsByFileNameFirst() {
    FormFixture f;
    fill(f.form(), {"/music/take one.wav", "/srv/b.wav"});
    QAccessibleTableInterface* table = accessible(ui(f).ListView1)->tableInterface();
    QVERIFY(table);
    // The tree lays its rows out with the next pass of the event loop.
    QTRY_VERIFY(table->cellAt(1, 0) != nullptr);
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name),
             QStringLiteral("take one.wav, /music/take one.wav"));
    QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("b.wav, /srv/b.wav"));
}

void AccessibilityTest::hiddenHolderLeavesTheTree() {
    FormFixture f;
    QApplication::setActiveWindow(&f.form());
    QVERIFY(QTest::qWaitForWindowActive(&f.form()));
    QVERIFY(accessibleChildren(f.form()).contains(QStringLiteral("Command1")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(!accessibleChildren(f.form()).contains(QStringLiteral("Command1")));
    QVERIFY(accessibleChildren(f.form()).contains(QStringLiteral("ListView1")));
}

void AccessibilityTest::rowPlaceAndPath_data() {
    QTest::addColumn<int>("key");  // pressed with Alt on row 2; 0: none
    QTest::addColumn<QStringList>("descriptions");
    QTest::newRow("as added") << 0
                              << QStringList{"/music/a.wav, 1 of 3", "/music/b.wav, 2 of 3",
                                             "/music/c.wav, 3 of 3"};
    QTest::newRow("row 2 moved down")
        << +Qt::Key_Down
        << QStringList{"/music/a.wav, 1 of 3", "/music/c.wav, 2 of 3", "/music/b.wav, 3 of 3"};
    QTest::newRow("row 2 moved to the top")
        << +Qt::Key_Home
        << QStringList{"/music/b.wav, 1 of 3", "/music/a.wav, 2 of 3", "/music/c.wav, 3 of 3"};
    QTest::newRow("row 2 removed")
        << +Qt::Key_Delete << QStringList{"/music/a.wav, 1 of 2", "/music/c.wav, 2 of 2"};
}

// A row's description holds its path and its place, which follows a move.
void AccessibilityTest::rowPlaceAndPath() {
    QFETCH(int, key);
    QFETCH(QStringList, descriptions);
    FormFixture f;
    fill(f.form(), {"/music/a.wav", "/music/b.wav", "/music/c.wav"});
    click(f.form(), 2);
    if (key != 0) {
        QTest::keyClick(ui(f).ListView1, static_cast<Qt::Key>(key),
                        key == Qt::Key_Delete ? Qt::NoModifier : Qt::AltModifier);
    }
    QAccessibleTableInterface* table = accessible(ui(f).ListView1)->tableInterface();
    QVERIFY(table);
    QTRY_COMPARE(table->rowCount(), descriptions.size());
    QStringList heard;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTRY_VERIFY(table->cellAt(row, 0) != nullptr);
        heard << table->cellAt(row, 0)->text(QAccessible::Description);
    }
    QCOMPARE(heard, descriptions);
}

void AccessibilityTest::rowTooltips_data() {
    QTest::addColumn<int>("row");  // 0: the empty space below the rows
    QTest::addColumn<QString>("tip");
    QTest::newRow("first row") << 1 << "/music/a.wav";
    QTest::newRow("long row") << 2 << "/music/Artist/Album/02 A long title.wav";
    QTest::newRow("below the rows") << 0 << kHint;
}

// Over a row the tooltip is its whole path; over the empty space, the list's hint.
void AccessibilityTest::rowTooltips() {
    QFETCH(int, row);
    QFETCH(QString, tip);
    FormFixture f;
    fill(f.form(), {"/music/a.wav", "/music/Artist/Album/02 A long title.wav"});
    QWidget* viewport = ui(f).ListView1->viewport();
    const QPoint at = pointOf(f.form(), row);
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    QTRY_COMPARE(QToolTip::text(), tip);
    QToolTip::hideText();
}

void AccessibilityTest::longPathsShortenedInTheMiddle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("room");  // the width of this text is what the row has
    QTest::addColumn<bool>("shortened");
    const QString album = QStringLiteral(
        "/home/someone/Music/An Artist With A Long Name/An "
        "Album With An Even Longer Name (Deluxe Edition)/");
    QTest::newRow("fits") << "/music/a.wav"
                          << "/music/a.wav" << false;
    QTest::newRow("track 1") << album + "01 Intro.wav"
                             << "/home/someone/Music/An Artist/01 Intro.wav" << true;
    QTest::newRow("track 2") << album + "02 Intro (Reprise).wav"
                             << "/home/someone/Music/An Artist/02 Intro (Reprise).wav" << true;
}

// The shortened path starts and ends as the whole one does, with the file name whole, and fits.
void AccessibilityTest::longPathsShortenedInTheMiddle() {
    QFETCH(QString, path);
    QFETCH(QString, room);
    QFETCH(bool, shortened);
    FormFixture f;
    fill(f.form(), {path});
    QTreeView* list = ui(f).ListView1;
    const QFontMetrics metrics(list->font());
    const int width = metrics.horizontalAdvance(room);
    // The list's own delegate, with the row narrowed to the room given.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = QRect(
        0, 0,
        width + 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1),
        20);
    option.font = list->font();
    option.fontMetrics = metrics;
    auto* delegate = qobject_cast<RowPathDelegate*>(list->itemDelegate());
    QVERIFY(delegate);
    const QString shown = delegate->shownText(option, f->listModel()->index(0));
    const QString name = path.section(QLatin1Char('/'), -1);
    QVERIFY2(shown.endsWith(QLatin1Char('/') + name), qPrintable(shown));
    QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
    QCOMPARE(shown.contains(QChar(0x2026)), shortened);
    QVERIFY2(shown.startsWith(QStringLiteral("/")), qPrintable(shown));
    if (!shortened) {
        QCOMPARE(shown, path);
    }
}

// Tab into the list: its first row is selected and heard as the focus.
void AccessibilityTest::enteringTheListIsHeard() {
    if (!HeardEvents::bridgeOn()) {
        QSKIP("accessibility events need a screen-reader bridge (test_accessibility_bridge)");
    }
    FormFixture f;
    fill(f.form(), {"/music/a.wav", "/music/b.wav"});
    QApplication::setActiveWindow(&f.form());
    QTRY_VERIFY(f->isActiveWindow());
    ui(f).PushButton2->setFocus(Qt::TabFocusReason);
    const HeardEvents events;
    QTest::keyClick(ui(f).PushButton2, Qt::Key_Tab);
    // The focus event names the list and, as its child, the row.
    const auto focusOnRow = [&] {
        QAccessibleInterface* list = accessible(ui(f).ListView1);
        for (const auto& event : events.of(ui(f).ListView1, QAccessible::Focus)) {
            QAccessibleInterface* row = event.child >= 0 ? list->child(event.child) : nullptr;
            if (row && row->text(QAccessible::Name) == QLatin1String("a.wav, /music/a.wav")) {
                return true;
            }
        }
        return false;
    };
    QTRY_VERIFY2(
        focusOnRow(),
        qPrintable(QString::number(events.of(ui(f).ListView1, QAccessible::Focus).size())));
    QAccessibleInterface* row = accessible(ui(f).ListView1)->tableInterface()->cellAt(0, 0);
    QVERIFY(row->state().selected);
    QVERIFY(row->state().focused);
}

// As the window becomes active, the only focus heard is the window's: nothing off its face.
void AccessibilityTest::noFocusEventOutOfSight() {
    if (!HeardEvents::bridgeOn()) {
        QSKIP("accessibility events need a screen-reader bridge (test_accessibility_bridge)");
    }
    const HeardEvents events;
    FormFixture f;
    QApplication::setActiveWindow(&f.form());
    QTRY_VERIFY(f->isActiveWindow());
    QTRY_VERIFY(!events.of(&f.form(), QAccessible::Focus).isEmpty());
    QVERIFY(ui(f).Command1);
    QCOMPARE(events.of(ui(f).Command1, QAccessible::Focus).size(), 0);
    for (const auto& event : HeardEvents::heard()) {
        if (event.type == QAccessible::Focus) {
            QCOMPARE(event.object, static_cast<QObject*>(&f.form()));
        }
    }
}

// The wait notice counts ten times a second; a screen reader hears the text at most once a
// second, the latest text once the second is over.
void AccessibilityTest::barTextToldOnceASecond() {
    if (!HeardEvents::bridgeOn()) {
        QSKIP("accessibility events need a screen-reader bridge (test_accessibility_bridge)");
    }
    FormFixture f;
    TextProgressBar* bar = ui(f).ProgressBar1;
    const HeardEvents events;
    for (int count = 0; count < 5; ++count) {
        bar->setText(QStringLiteral("Processing: slow.wav, Please wait.. %1").arg(count));
    }
    QCOMPARE(events.of(bar, QAccessible::DescriptionChanged).size(), 1);
    QCOMPARE(events.of(bar, QAccessible::DescriptionChanged).first().value,
             QStringLiteral("Processing: slow.wav, Please wait.. 0"));
    QTRY_COMPARE_WITH_TIMEOUT(events.of(bar, QAccessible::DescriptionChanged).size(), 2, 5000);
    QCOMPARE(events.of(bar, QAccessible::DescriptionChanged).last().value,
             QStringLiteral("Processing: slow.wav, Please wait.. 4"));
}

// The closing box's details: named, focused as they show, selectable by keys; "Copy Report"
// puts the whole report on the clipboard and leaves the box open.
void AccessibilityTest::detailsAndCopyReport() {
    const QString text = QStringLiteral("Done. 1 of 2 files converted, 1 failed\n\nbad.wav: no");
    const QString details = QStringLiteral("/music/bad.wav: not a sound file");
    const std::unique_ptr<QMessageBox> box = QtDialogs::makeMessageBox(
        nullptr, text, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("Tonvale"), details);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QPushButton* showDetails = nullptr;
    QPushButton* copy = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QLatin1String("Copy Report")) {
            copy = qobject_cast<QPushButton*>(button);
        } else if (button->text().startsWith(QLatin1String("Show Details"))) {
            showDetails = qobject_cast<QPushButton*>(button);
        }
    }
    QVERIFY(showDetails);
    QVERIFY(copy);
    QTest::mouseClick(showDetails, Qt::LeftButton);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    auto* shown = qobject_cast<QTextEdit*>(focused);
    QVERIFY2(shown, focused->metaObject()->className());
    QCOMPARE(accessible(shown)->text(QAccessible::Name), QStringLiteral("Details"));
    QVERIFY(shown->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    QCOMPARE(shown->toPlainText(), details);
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), text + QStringLiteral("\n\n") + details);
    QVERIFY(box->isVisible());
}

// During a run: the window is busy for screen readers, its title shows the progress, the wait
// notice names the file waited on, and the closing box finds "Start Converting" behind it;
// "Copy Report" in that box copies the whole report.
void AccessibilityTest::runAsHeard() {
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go"));
    StandInConverter converter(slowWaitsFor(go));
    FormFixture f;
    prepareRun(f, dir.path(), 2, {"slow.wav", "b.wav"});
    const QString title = f->windowTitle();
    QString captionBehindTheBox;
    f.dialogs().copyReportPresses = 1;
    f.dialogs().whileShown = [&](const ScriptedDialogs::Box&) {
        captionBehindTheBox = ui(f).PushButton2->text();
    };
    // The state changes are heard where a bridge is on; the state itself can always be read.
    const bool heard = HeardEvents::bridgeOn();
    const HeardEvents events;
    QTest::mouseClick(ui(f).PushButton2, Qt::LeftButton);
    QVERIFY(accessible(&f.form())->state().busy);
    const auto busyChanges = [&] {
        qsizetype changes = 0;
        for (const auto& event : events.of(&f.form(), QAccessible::StateChanged)) {
            changes += event.changed.busy ? 1 : 0;
        }
        return heard ? changes : -1;
    };
    QCOMPARE(busyChanges(), heard ? 1 : -1);
    // b.wav started last and failed long ago; the run waits on slow.wav.
    QTRY_VERIFY_WITH_TIMEOUT(ui(f).ProgressBar1->text().startsWith(
                                 QStringLiteral("Processing: slow.wav, Please wait.. ")),
                             20000);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ % \u2013 ") +
                                QRegularExpression::escape(title) + QLatin1Char('$'))
                 .match(f->windowTitle())
                 .hasMatch(),
             qPrintable(f->windowTitle()));
    QFile(go).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 20000);
    QCOMPARE(captionBehindTheBox, QStringLiteral("&Start Converting"));
    QVERIFY(!accessible(&f.form())->state().busy);
    QCOMPARE(busyChanges(), heard ? 2 : -1);
    QCOMPARE(f->windowTitle(), title);
    const QList<ScriptedDialogs::Box> boxes = f.dialogs().messages();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(!boxes[0].details.isEmpty());
    QCOMPARE(f.dialogs().clipboard, boxes[0].text + QStringLiteral("\n\n") + boxes[0].details);
}

// The bar's text reaches screen readers as it changes: each file's "Processing: ..." and the
// wait notice, and the idle text at the end; its value changes are reported too.
void AccessibilityTest::barDuringARun() {
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        QSKIP(
            "Qt sends accessibility events only with a screen-reader bridge; "
            "test_accessibility_bridge runs this case in a desktop session of its own");
    }
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000)) {
        QSKIP("Qt's screen-reader bridge did not come up");
    }
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go"));
    StandInConverter converter(slowWaitsFor(go));
    FormFixture f;
    prepareRun(f, dir.path(), 1, {"quick.wav", "slow.wav"});
    watchedBar = ui(f).ProgressBar1;
    QAccessible::installUpdateHandler(recordBarEvent);
    QTest::mouseClick(ui(f).PushButton2, Qt::LeftButton);
    const auto noticeHeard = [] {
        const QStringList texts = barTexts();
        return std::any_of(texts.begin(), texts.end(), [](const QString& text) {
            return text.startsWith(QStringLiteral("Processing: slow.wav, Please wait.. "));
        });
    };
    QTRY_VERIFY2_WITH_TIMEOUT(
        noticeHeard(),
        qPrintable(QStringLiteral("%1 events, texts: %2; shown: %3")
                       .arg(barEvents.size())
                       .arg(barTexts().join(QLatin1Char('|')), ui(f).ProgressBar1->text())),
        20000);
    QCOMPARE(accessible(ui(f).ProgressBar1)->text(QAccessible::Name), QStringLiteral("Progress"));
    QFile(go).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 20000);
    // The bar shows what it is told with the next frame.
    QTRY_COMPARE_WITH_TIMEOUT(barTexts().last(), QStringLiteral("Progress Bar"), 5000);
    const QStringList texts = barTexts();
    QVERIFY2(texts.contains(QStringLiteral("Processing: quick.wav")) ||
                 texts.contains(QStringLiteral("Processing: slow.wav")),
             qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(accessible(ui(f).ProgressBar1)->text(QAccessible::Value),
             QStringLiteral("Progress Bar"));
    const bool valueReported =
        std::any_of(barEvents.begin(), barEvents.end(),
                    [](const BarEvent& e) { return e.type == QAccessible::ValueChanged; });
    QVERIFY(valueReported);
}

void AccessibilityTest::captionContrast_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("skinned");
    QTest::addColumn<bool>("themeChangesWhileOpen");
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette light = fusion->standardPalette();
    QTest::newRow("light") << light << false << false;
    QTest::newRow("dark") << darkPalette() << false << false;
    QTest::newRow("dark, chosen while the window is open") << darkPalette() << false << true;
    QTest::newRow("high contrast") << highContrastPalette() << false << false;
    QTest::newRow("dark, with the skin") << darkPalette() << true << false;
    QTest::newRow("high contrast, with the skin") << highContrastPalette() << true << false;
}

// Every caption at 4.5:1 at least (WCAG AA) against what it is drawn on.
void AccessibilityTest::captionContrast() {
    QFETCH(QPalette, palette);
    QFETCH(bool, skinned);
    QFETCH(bool, themeChangesWhileOpen);
    if (!themeChangesWhileOpen) {
        QApplication::setPalette(palette);
    }
    FormFixture f(false, false);
    if (skinned) {
        QVERIFY(QDir(f.programFolder()).mkpath(QStringLiteral("x")));
        QFile skin(f.programFolder() + QStringLiteral("/x/o.cjs"));
        QVERIFY(skin.open(QIODevice::WriteOnly));
    }
    f->Form_Load();
    f->show();
    if (themeChangesWhileOpen) {
        QApplication::setPalette(palette);
    }
    // The desktop's palette has reached the controls (the buttons take theirs from it).
    QTRY_COMPARE(ui(f).PushButton1->palette().color(QPalette::Button),
                 palette.color(QPalette::Button));
    const QStringList captions = {"Frame5",      "Option1",     "Option2",      "Check1",
                                  "Label1",      "Combo1",      "ProgressBar1", "PushButton1",
                                  "PushButton2", "PushButton7", "Text1",        "ListView1"};
    for (const QString& name : captions) {
        auto* widget = f->findChild<QWidget*>(name);
        const auto [text, background] = captionColours(widget);
        const double ratio = contrast(text, background);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                              .arg(name, text.name(), background.name())
                                              .arg(ratio, 0, 'f', 2)));
    }
}

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
