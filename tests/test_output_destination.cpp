/*
 * Checks how the form's output destination is chosen at first start, restored from the settings
 * store, stored again as the user changes it, and picked with the folder picker. Each test builds
 * a FormFixture, writes settings or acts on the option buttons, text box and browse button, and
 * often calls restart so the form loads again from what was stored. It then compares the widgets
 * with what Settings::read returns. Dialogs are scripted: folder answers are queued before the
 * browse click, and every box shown is recorded for the checks.
 */
#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/OutputDestination.h"
#include "settings/Settings.h"
#include "support/FormFixture.h"

namespace {
// The "<absent>" default tells a key that was never written from one written as empty: after the
// box is cleared, folderTextSurvivesARestart expects an empty string, which only matches if the
// clear really wrote the key.
QString stored(const Settings::Key& key) {
    return Settings::read(key, QStringLiteral("<absent>"));
}

// Selects an option button the way a user does: by mouse, by keys, or by a screen reader's
// "Toggle" action.
void choose(QRadioButton* option, const QString& how) {
    // The strings match the rows of choicesAreStored_data; any other value, "accessibility"
    // included, takes the screen reader branch.
    if (how == QLatin1String("mouse")) {
        QTest::mouseClick(option, Qt::LeftButton);
    } else if (how == QLatin1String("keys")) {
        // Space toggles only the button that has focus, so focus is set first.
        option->setFocus();
        QTest::keyClick(option, Qt::Key_Space);
    } else {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(option);
        // A failing QVERIFY here returns from choose alone; the test is already marked failed, but
        // the caller's next lines still run.
        QVERIFY(accessible && accessible->actionInterface());
        QVERIFY(accessible->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
}
}  // namespace

class OutputDestinationTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartWithAnEmptyStore_data();
    void firstStartWithAnEmptyStore();
    void restoredChoices_data();
    void restoredChoices();
    void garbageOptionIsReportedAndStartupGoesOn();
    void choicesAreStored_data();
    void choicesAreStored();
    void folderTextSurvivesARestart_data();
    void folderTextSurvivesARestart();
    void browse_data();
    void browse();
};

void OutputDestinationTest::firstStartWithAnEmptyStore_data() {
    // Folders made in the home folder, what user-dirs.dirs names as the desktop (empty: no such
    // file, so "Desktop"), and the folder shown, below the home folder.
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QString>("namedDesktop");
    QTest::addColumn<QString>("shown");
    // Traced: Desktop exists and no user-dirs.dirs is written, so the expected text is the home
    // path + "/" + "Desktop/", ending in a separator; the home-folder rows end in "/" alone.
    QTest::newRow("a home with a desktop folder") << QStringList{"Desktop"} << ""
                                                  << "Desktop/";
    QTest::newRow("a fresh home without one: the home folder") << QStringList{} << ""
                                                               << "";
    QTest::newRow("the desktop that user-dirs.dirs names")
        << QStringList{"Desktop", "Schreibtisch"} << "Schreibtisch"
        << "Schreibtisch/";
    // Schreibtisch is named but never made, so the home folder is chosen even though Desktop
    // exists.
    QTest::newRow("the desktop named is missing: the home folder")
        << QStringList{"Desktop"} << "Schreibtisch"
        << "";
}

void OutputDestinationTest::firstStartWithAnEmptyStore() {
    QFETCH(QStringList, made);
    QFETCH(QString, namedDesktop);
    QFETCH(QString, shown);
    QTemporaryDir home;
    for (const QString& folder : made) {
        QVERIFY(QDir(home.path()).mkpath(folder));
    }
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    // The guard puts HOME back even when a QVERIFY below returns early.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });
    FormFixture f(false, false);
    // The file goes into the fixture's config folder before restart, so the load that follows
    // reads it.
    if (!namedDesktop.isEmpty()) {
        QFile userDirs(f.configFolder() + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_DESKTOP_DIR=\"$HOME/" + namedDesktop.toUtf8() + "\"\n");
    }
    f.restart();
    const QString expected = home.path() + QLatin1Char('/') + shown;
    QVERIFY(ui(f).Option1->isChecked());
    QVERIFY(!ui(f).Option2->isChecked());
    QVERIFY(ui(f).Frame1->isEnabled());
    QCOMPARE(ui(f).Text1->text(), expected);
    // The default folder is also written to the store at first start, not only shown.
    QCOMPARE(stored(Settings::kOutputFolder), expected);
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void OutputDestinationTest::restoredChoices_data() {
    QTest::addColumn<QString>("option1");
    QTest::addColumn<QString>("option2");
    QTest::addColumn<bool>("selected1");
    QTest::addColumn<bool>("selected2");
    QTest::newRow("folder") << "True"
                            << "False" << true << false;
    QTest::newRow("beside source") << "False"
                                   << "True" << false << true;
    QTest::newRow("both false") << "False"
                                << "False" << false << false;
    // With both keys "True", Option2 is checked and Option1 is not, so Frame1 stays disabled.
    QTest::newRow("both true: the second wins") << "True"
                                                << "True" << false << true;
    // "0" and "1" are read like "False" and "True".
    QTest::newRow("numbers") << "0"
                             << "1" << false << true;
}

void OutputDestinationTest::restoredChoices() {
    QFETCH(QString, option1);
    QFETCH(QString, option2);
    QFETCH(bool, selected1);
    QFETCH(bool, selected2);
    FormFixture f(false, false);
    Settings::write(Settings::kOption1, option1);
    Settings::write(Settings::kOption2, option2);
    Settings::write(Settings::kOutputFolder, QStringLiteral("/srv/out/"));
    f.restart();
    QCOMPARE(ui(f).Option1->isChecked(), selected1);
    QCOMPARE(ui(f).Option2->isChecked(), selected2);
    // Frame1 is enabled exactly when Option1 is checked, in every row.
    QCOMPARE(ui(f).Frame1->isEnabled(), selected1);
    QCOMPARE(ui(f).Text1->text(), QStringLiteral("/srv/out/"));
    QVERIFY(f.dialogs().boxes.isEmpty());
    // Restoring writes no choice back.
    QCOMPARE(stored(Settings::kOption1), option1);
    QCOMPARE(stored(Settings::kOption2), option2);

    // Only the "both false" row restores a state with neither button checked.
    if (!selected1 && !selected2) {
        // The first click on either button restores a normal state and writes both keys.
        QTest::mouseClick(ui(f).Option2, Qt::LeftButton);
        QVERIFY(ui(f).Option2->isChecked() && !ui(f).Option1->isChecked());
        QCOMPARE(stored(Settings::kOption1), QStringLiteral("False"));
        QCOMPARE(stored(Settings::kOption2), QStringLiteral("True"));
    }
}

void OutputDestinationTest::garbageOptionIsReportedAndStartupGoesOn() {
    FormFixture f(false, false);
    Settings::write(Settings::kOption1, QStringLiteral("maybe"));
    Settings::write(Settings::kOption2, QStringLiteral("False"));
    // Option1 holds "maybe", which is not a boolean; loading shows one error box and carries on.
    f.restart(false);
    const auto boxes = f.dialogs().messages();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].caption, QStringLiteral("Application Error"));
    // Only the start of the message is compared; the rest of the text is left unchecked.
    QVERIFY(boxes[0].text.startsWith(
        QStringLiteral("Type mismatch\r\nin Brisklet2021/08/31.Form1.Form_Load at line 138\r\r")));
    // Option1 keeps its design state; the steps after it still ran.
    QVERIFY(ui(f).Option1->isChecked());
    QVERIFY(!ui(f).Option2->isChecked());
    QVERIFY(ui(f).Frame1->isEnabled());
}

void OutputDestinationTest::choicesAreStored_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("keys") << "keys";
    QTest::newRow("screen reader's Toggle") << "accessibility";
}

void OutputDestinationTest::choicesAreStored() {
    QFETCH(QString, how);
    FormFixture f;
    choose(ui(f).Option2, how);
    QVERIFY(ui(f).Option2->isChecked() && !ui(f).Option1->isChecked());
    QCOMPARE(stored(Settings::kOption1), QStringLiteral("False"));
    QCOMPARE(stored(Settings::kOption2), QStringLiteral("True"));
    // Choosing Option2 disables both the folder frame and the browse button; choosing Option1
    // enables the frame again.
    QVERIFY(!ui(f).Frame1->isEnabled());
    QVERIFY(!ui(f).PushButton7->isEnabled());
    choose(ui(f).Option1, how);
    QVERIFY(ui(f).Option1->isChecked() && !ui(f).Option2->isChecked());
    QCOMPARE(stored(Settings::kOption1), QStringLiteral("True"));
    QCOMPARE(stored(Settings::kOption2), QStringLiteral("False"));
    QVERIFY(ui(f).Frame1->isEnabled());
    QVERIFY(f.dialogs().boxes.isEmpty());
}

void OutputDestinationTest::folderTextSurvivesARestart_data() {
    QTest::addColumn<QString>("typed");  // after emptying the box
    QTest::newRow("emptied: no default after a restart") << "";
    QTest::newRow("typed, key by key") << "/tmp/a b";
}

void OutputDestinationTest::folderTextSurvivesARestart() {
    QFETCH(QString, typed);
    FormFixture f;
    // Clearing the box writes an empty value at once, and each key click writes again, so the
    // stored text follows the box key by key.
    ui(f).Text1->clear();
    QCOMPARE(stored(Settings::kOutputFolder), QString());
    QTest::keyClicks(ui(f).Text1, typed);
    QCOMPARE(stored(Settings::kOutputFolder), typed);
    f.restart();
    // After a restart an empty stored value stays empty: no default folder comes back, because the
    // key exists.
    QCOMPARE(ui(f).Text1->text(), typed);
}

void OutputDestinationTest::browse_data() {
    QTest::addColumn<QString>("chosen");  // empty: the picker is cancelled
    QTest::addColumn<QString>("shown");   // empty: the box keeps its text
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("folder") << "/home/user/Music"
                            << "/home/user/Music/";
    QTest::newRow("non-ascii") << "/home/user/Müsik Ω"
                               << "/home/user/Müsik Ω/";
    QTest::newRow("cancel changes nothing") << ""
                                            << "";
}

void OutputDestinationTest::browse() {
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    FormFixture f;
    const QString before = ui(f).Text1->text();
    // Only kLastFolderDot is offered to the picker; kLastFolder must come through unchanged.
    Settings::write(Settings::kLastFolderDot, QStringLiteral("/last/dot"));
    Settings::write(Settings::kLastFolder, QStringLiteral("/last/tree"));
    // With nothing queued, the scripted picker answers as if cancelled.
    if (!chosen.isEmpty()) {
        f.dialogs().folderAnswers.enqueue(chosen);
    }
    QTest::mouseClick(ui(f).PushButton7, Qt::LeftButton);
    // Exactly one box is recorded per click: the folder picker, with no message after it.
    QCOMPARE(f.dialogs().boxes.size(), 1);
    const auto& box = f.dialogs().boxes.last();
    QCOMPARE(box.kind, ScriptedDialogs::Kind::Folder);
    QCOMPARE(box.text, QStringLiteral("Please select folder:"));
    QCOMPARE(box.proposed, QStringLiteral("/last/dot"));
    // A chosen "/home/user/Music" shows as "/home/user/Music/", while "/" stays "/" with no second
    // separator; a cancel keeps the earlier text.
    const QString expectedText = shown.isEmpty() ? before : shown;
    QCOMPARE(ui(f).Text1->text(), expectedText);
    // The picked folder becomes the next proposal; a cancel leaves the old one.
    QCOMPARE(stored(Settings::kLastFolderDot),
             chosen.isEmpty() ? QStringLiteral("/last/dot") : chosen);
    QCOMPARE(stored(Settings::kOutputFolder), expectedText);
    QCOMPARE(stored(Settings::kLastFolder), QStringLiteral("/last/tree"));
}

QTEST_MAIN(OutputDestinationTest)
#include "test_output_destination.moc"
