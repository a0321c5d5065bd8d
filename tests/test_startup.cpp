/*
 * Qt Test cases that check the main form as it stands once start-up ends: its frame and icon, each
 * control's place, font and shortcut, the list and progress bar, tab focus, how the short title is
 * derived, skinning, the chance of opening the home page, and closing with or without a run under
 * way. Each test builds its own FormFixture, so no state passes between tests except Product's app
 * title. Each slot ending in _data fills a table that Qt Test replays, row by row, into the slot
 * of the same name through QFETCH. signal.h supplies kill, which probes whether the converter
 * process is still alive.
 */
#include <signal.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include "app/AppTitle.h"
#include "app/TextProgressBar.h"
#include "common/FileList.h"
#include "common/FileListModel.h"
#include "common/MousePointer.h"
#include "conversion/ConversionRun.h"
#include "core/AppError.h"
#include "core/Product.h"
#include "settings/Settings.h"
#include "support/FormFixture.h"
#include "support/SoundFiles.h"

// QTEST_MAIN runs these private slots in declaration order, and runs a data-driven slot once for
// every row of its _data table.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void windowFrame();
    void controls_data();
    void controls();
    void listAndBar();
    void focusStartsOutsideAndTabReachesTheList();
    void appTitle_data();
    void appTitle();
    void appTitleFailureIsReportedAndStartUpGoesOn();
    void skin();
    void homePageChance_data();
    void homePageChance();
    void closingEndsTheProcess();
    void closingDuringARunEndsIt();
};

void StartupTest::windowFrame() {
    FormFixture f;
    QCOMPARE(f->windowTitle(), QStringLiteral("Tonvale Software"));
    QCOMPARE(f->size(), QSize(536, 500));
    // A minimum size equal to the maximum size pins the window at 536 by 500, so the user cannot
    // resize it.
    QCOMPARE(f->minimumSize(), f->maximumSize());
    QVERIFY(!(f->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The shown window's icon: its four images come from the program's own resources.
    QVERIFY(f->windowHandle());
    const QIcon icon = f->windowHandle()->icon();
    QCOMPARE(icon.availableSizes(),
             (QList<QSize>{QSize(32, 32), QSize(48, 48), QSize(128, 128), QSize(256, 256)}));
    // Each listed size must come back at exactly that size, so no icon image is being scaled from
    // another.
    for (const QSize& size : icon.availableSizes()) {
        QCOMPARE(icon.pixmap(size).size(), size);
    }
    QCOMPARE(f->palette().color(QPalette::Window), QColor(Qt::white));
    const QRect screen = f->screen()->availableGeometry();
    // Centred, give or take the window frame's border.
    QVERIFY(qAbs(f->frameGeometry().center().x() - screen.center().x()) <= 2);
    QVERIFY(qAbs(f->frameGeometry().center().y() - screen.center().y()) <= 2);
    // This is the title derived from the product name, the same result that the "product" row of
    // appTitle_data expects.
    QCOMPARE(Product::appTitle(), QStringLiteral("Tonvale"));
    // A normal start raises no message box.
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void StartupTest::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("mnemonic");  // the underlined letter's key
    // x = -48 with width 41 ends at x = -7, so Command1 lies wholly left of the form's face. Its
    // 8.25-point font is also why controls() skips the bold and family checks for it.
    QTest::newRow("Command1") << "Command1" << QRect(-48, 176, 41, 33) << "Command1" << 8.25 << "";
    QTest::newRow("ListView1") << "ListView1" << QRect(8, 8, 520, 169) << "" << 9.0 << "";
    QTest::newRow("ProgressBar1") << "ProgressBar1" << QRect(8, 465, 520, 27) << "" << 9.0 << "";
    QTest::newRow("PushButton1") << "PushButton1" << QRect(8, 183, 256, 27) << "Add WAV File(s)"
                                 << 11.25 << "Alt+A";
    QTest::newRow("PushButton3") << "PushButton3" << QRect(272, 183, 256, 27)
                                 << "Add All WAV File(s) In Folder" << 11.25 << "Alt+I";
    QTest::newRow("PushButton2") << "PushButton2" << QRect(8, 430, 520, 27) << "Start Converting"
                                 << 11.25 << "Alt+S";
    QTest::newRow("PushButton4") << "PushButton4" << QRect(8, 217, 256, 27) << "Clear List" << 11.25
                                 << "Alt+C";
    QTest::newRow("PushButton5") << "PushButton5" << QRect(272, 217, 256, 27)
                                 << "Load Sample/Example Files" << 11.25 << "Alt+L";
    QTest::newRow("Frame5") << "Frame5" << QRect(8, 248, 520, 174) << "Save Option" << 9.0 << "";
    // QWidget::geometry is relative to the parent, so the controls inside Frame5 or Frame1 have
    // small offsets such as 16,20.
    QTest::newRow("Option1") << "Option1" << QRect(16, 20, 241, 17)
                             << "Save results to this folder:" << 9.0 << "Alt+F";
    QTest::newRow("Option2") << "Option2" << QRect(16, 117, 241, 17)
                             << "Save results in folder of original file" << 9.0 << "Alt+O";
    QTest::newRow("Frame1") << "Frame1" << QRect(32, 34, 456, 77) << "" << 9.0 << "";
    QTest::newRow("Text1") << "Text1" << QRect(16, 20, 378, 23) << "" << 9.0 << "";
    QTest::newRow("PushButton7") << "PushButton7" << QRect(400, 20, 40, 23) << "..." << 11.25 << "";
    QTest::newRow("Check1") << "Check1" << QRect(16, 48, 241, 17) << "Keep sub-folders" << 9.0
                            << "Alt+K";
    QTest::newRow("Label1") << "Label1" << QRect(16, 146, 137, 17) << "If a result exists:" << 9.0
                            << "Alt+R";
    // For a combo box the caption column is compared with currentText, so this is the entry
    // selected at start.
    QTest::newRow("Combo1") << "Combo1" << QRect(160, 143, 328, 23) << "Replace it" << 9.0 << "";
}

void StartupTest::controls() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(double, points);
    QFETCH(QString, mnemonic);
    FormFixture f;
    // findChild searches all descendants by objectName, so controls nested in frames are found as
    // well.
    auto* control = f->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().pointSizeF(), points);
    if (name != QLatin1String("Command1")) {
        QVERIFY(control->font().bold());
        // Arial is drawn with its metric twin.
        QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("Liberation Sans"));
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // The caption's words stay as they are; one letter is underlined.
        QCOMPARE(QString(button->text()).remove(QLatin1Char('&')), caption);
        // An empty mnemonic, as for PushButton7, means the button has no shortcut at all.
        QCOMPARE(button->shortcut().toString(), mnemonic);
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
        QCOMPARE(box->title(), caption);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(QString(label->text()).remove(QLatin1Char('&')), caption);
        // QKeySequence::mnemonic builds Alt plus the letter that follows '&' in the label text,
        // giving an empty sequence when there is none.
        QCOMPARE(QKeySequence::mnemonic(label->text()).toString(), mnemonic);
    } else if (auto* choice = qobject_cast<QComboBox*>(control)) {
        QCOMPARE(choice->currentText(), caption);
    }
}

void StartupTest::listAndBar() {
    FormFixture f;
    QCOMPARE(f->listModel()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("WAV File(s)"));
    // One column, as wide as the text header allows, with no rows at start.
    QCOMPARE(ui(f).ListView1->header()->count(), 1);
    QCOMPARE(ui(f).ListView1->columnWidth(0), 467);
    QCOMPARE(ui(f).ListView1->model()->rowCount(), 0);
    QCOMPARE(ui(f).ListView1->toolTip(),
             QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | "
                            "line to right and out of window to reveal full names."));
    QCOMPARE(ui(f).ProgressBar1->text(), QStringLiteral("Progress Bar"));
    QCOMPARE(ui(f).ProgressBar1->value(), 0);
    QCOMPARE(ui(f).ProgressBar1->maximum(), 100);
    // The bar shows its text as set, "%" included.
    ui(f).ProgressBar1->setText(QStringLiteral("Processing: 100%p %v.wav"));
    QCOMPARE(ui(f).ProgressBar1->text(), QStringLiteral("Processing: 100%p %v.wav"));
    // The pointer is back to the default once loading has finished.
    QCOMPARE(f->mousePointer(), MousePointer::kDefault);
}

void StartupTest::focusStartsOutsideAndTabReachesTheList() {
    FormFixture f;
    // Until the window is active, focusWidget does not reflect the form's own focus.
    QApplication::setActiveWindow(&f.form());
    QVERIFY(QTest::qWaitForWindowActive(&f.form()));
    // The window itself has the focus, not Command1 off its face: a screen reader hears nothing
    // the user cannot see.
    QCOMPARE(QApplication::focusWidget(), &f.form());
    // No overlap with the form's rect confirms Command1 is off its face, and NoFocus keeps Tab
    // from ever landing on it.
    QVERIFY(!f->rect().intersects(ui(f).Command1->geometry()));
    QCOMPARE(ui(f).Command1->focusPolicy(), Qt::NoFocus);
    // One Tab from the form goes straight to the list, so the list comes first in the tab order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui(f).ListView1);
}

void StartupTest::appTitle_data() {
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("title");
    QTest::newRow("product") << "Tonvale Software"
                             << "Tonvale";
    // At 30 characters this name is already within 40, yet its last word is still dropped.
    QTest::newRow("30 characters") << "Sound File Batch Converter Pro"
                                   << "Sound File Batch Converter";
    QTest::newRow("exactly 40 after one cut") << "abcdefghij abcdefghij abcdefghij abcdefg last"
                                              << "abcdefghij abcdefghij abcdefghij abcdefg";
    // 61 characters: dropping "Edition" leaves 53, "Files" 47, "Wave" 42 and "For" 38, so words
    // are cut until the result fits within 40.
    QTest::newRow("61 characters")
        << "Tonvale Software Audio Batch Converter For Wave Files Edition"
        << "Tonvale Software Audio Batch Converter";
}

void StartupTest::appTitle() {
    QFETCH(QString, product);
    QFETCH(QString, title);
    QCOMPARE(AppTitleFor(product), title);
    // Every row must also come out no longer than 40 characters.
    QVERIFY(AppTitleFor(product).size() <= 40);
}

void StartupTest::appTitleFailureIsReportedAndStartUpGoesOn() {
    // A known earlier value lets the test see that a failed derivation leaves the title untouched.
    Product::setAppTitle(QStringLiteral("Before"));
    // A name without a blank yields no title.
    FormFixture f(true, true,
                  [](WindowHooks& hooks) { hooks.productName = QStringLiteral("Tonvale"); });
    QCOMPARE(Product::appTitle(), QStringLiteral("Before"));
    // Exactly one message is shown. Only the start of its text is fixed, and the rest is not
    // checked.
    QCOMPARE(f.dialogs().messages().size(), 1);
    QVERIFY(f.dialogs().messages().first().text.startsWith(
        QStringLiteral("Invalid procedure call or argument\r\n"
                       "in Brisklet2021/08/31.Form1.Form_Load at line 102\r\r")));
    // The steps before and after it did their part.
    QCOMPARE(f->windowTitle(), QStringLiteral("Tonvale Software"));
    QCOMPARE(ui(f).ListView1->columnWidth(0), 467);
}

void StartupTest::skin() {
    // Reads each widget's colour for its own backgroundRole, rather than assuming Window, so push
    // buttons are compared on their own role.
    const auto background = [](QWidget* w) { return w->palette().color(w->backgroundRole()); };
    {
        // Without a skin file, the form and its containers stay white and no style sheet is set.
        FormFixture plain;
        for (QWidget* w :
             {static_cast<QWidget*>(&plain.form()), static_cast<QWidget*>(ui(plain).Frame5),
              static_cast<QWidget*>(ui(plain).Frame1), static_cast<QWidget*>(ui(plain).Option1),
              static_cast<QWidget*>(ui(plain).Option2), static_cast<QWidget*>(ui(plain).Check1)}) {
            QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
        }
        QVERIFY(plain->styleSheet().isEmpty());
    }
    FormFixture skinned(false, false);
    // The skin file is written before Form_Load is called here, so that load finds it under the
    // program folder.
    QVERIFY(QDir(skinned.programFolder()).mkpath(QStringLiteral("x")));
    QFile skinFile(skinned.programFolder() + QStringLiteral("/x/o.cjs"));
    QVERIFY(skinFile.open(QIODevice::WriteOnly));
    skinFile.write("QPushButton { border-radius: 3px; }");
    skinFile.close();
    // These colours are captured before loading to show that skinning leaves push buttons and the
    // list's base untouched.
    const QColor buttonBefore = background(ui(skinned).PushButton1);
    const QColor listBefore = ui(skinned).ListView1->viewport()->palette().color(QPalette::Base);
    skinned->Form_Load();
    // Once skinned, the window and every container take the palette's Button colour as their
    // background.
    const QColor face = skinned->palette().color(QPalette::Button);
    QCOMPARE(skinned->palette().color(QPalette::Window), face);
    for (QWidget* w :
         {static_cast<QWidget*>(ui(skinned).Frame5), static_cast<QWidget*>(ui(skinned).Frame1),
          static_cast<QWidget*>(ui(skinned).Option1), static_cast<QWidget*>(ui(skinned).Option2),
          static_cast<QWidget*>(ui(skinned).Check1)}) {
        QCOMPARE(background(w), face);
    }
    QCOMPARE(background(ui(skinned).PushButton1), buttonBefore);
    QCOMPARE(ui(skinned).ListView1->viewport()->palette().color(QPalette::Base), listBefore);
    // The file's rule ends up in the form's style sheet.
    QVERIFY(skinned->styleSheet().contains(QStringLiteral("border-radius")));
    QVERIFY(skinned.dialogs().boxes.isEmpty());
}

void StartupTest::homePageChance_data() {
    QTest::addColumn<double>("draw");
    QTest::addColumn<bool>("opens");
    // Only draws in [0.06, 0.07) open the page, about one start in a hundred for a uniform draw in
    // [0, 1). Each edge is tested from both sides.
    QTest::newRow("0.0") << 0.0 << false;
    QTest::newRow("0.0599") << 0.0599 << false;
    QTest::newRow("0.06") << 0.06 << true;
    QTest::newRow("0.0699") << 0.0699 << true;
    QTest::newRow("0.07") << 0.07 << false;
    QTest::newRow("0.9999") << 0.9999 << false;
}

void StartupTest::homePageChance() {
    QFETCH(double, draw);
    QFETCH(bool, opens);
    FormFixture f(true, false,
                  [draw](WindowHooks& hooks) { hooks.random = [draw] { return draw; }; });
    QCOMPARE(f.dialogs().openedUrls.size(), opens ? 1 : 0);
    if (opens) {
        QCOMPARE(f.dialogs().openedUrls.first(), QUrl(Product::kHomePage));
    }
}

void StartupTest::closingEndsTheProcess() {
    // The program ends as its last window closes, through its event loop.
    FormFixture f;
    // closeInEventLoop returns the exit code, and 0 means the loop ended normally.
    QCOMPARE(f.closeInEventLoop(), 0);
    QVERIFY(!f->isVisible());
}

// A run under way ends with the window: its converter is stopped and its unfinished result
// removed, and the program still ends through its event loop.
void StartupTest::closingDuringARunEndsIt() {
    QTemporaryDir dir;
    const QString pids = dir.filePath(QStringLiteral("pids"));
    // The script appends its own PID to the pids file, writes "partial" to the path in its fifth
    // argument, then loops forever, so it never finishes by itself.
    const StandInConverter converter(QStringLiteral("#!/bin/sh\n"
                                                    "echo $$ >> '%1'\n"
                                                    "echo partial > \"$5\"\n"
                                                    "while :; do sleep 0.05; done\n")
                                         .arg(pids)
                                         .toUtf8());
    const QString song = SoundFiles::makeWav(dir.path(), QStringLiteral("song.wav"));
    // Lists the hidden files named .song.part-* in the folder; with Option2 chosen, results go
    // beside the original file.
    const auto unfinished = [&dir] {
        return QDir(dir.path())
            .entryList({QStringLiteral(".song.part-*")}, QDir::Files | QDir::Hidden);
    };
    FormFixture f;
    QTest::mouseClick(ui(f).Option2, Qt::LeftButton);
    // The WAV goes straight into the list, without using the add-file buttons.
    f->fileList().AppendFileRow(song);
    QTest::mouseClick(ui(f).PushButton2, Qt::LeftButton);
    // At work once the converter has begun its result.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pids).size() > 0 && !unfinished().isEmpty(), 20000);
    QFile log(pids);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The first line holds the PID. toInt yields 0 if it cannot parse it, which the next check
    // catches.
    const pid_t pid = log.readLine().trimmed().toInt();
    QVERIFY(pid > 0);

    QCOMPARE(f.closeInEventLoop(), 0);
    QVERIFY(!f->conversionRun().IsConverting());
    // Signal 0 only checks whether the process exists, so a nonzero return shows the converter has
    // stopped.
    QVERIFY(::kill(pid, 0) != 0);
    QVERIFY2(unfinished().isEmpty(), qPrintable(unfinished().join(QLatin1Char(' '))));
    // No finished song.aif appears, so the run did not complete.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("song.aif"))));
    QVERIFY(f.dialogs().messages().isEmpty());  // no "Done." box
}

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// this Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(StartupTest)
#include "test_startup.moc"
