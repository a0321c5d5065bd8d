#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <future>
#include <optional>

#include "app/Form1.h"
#include "app/SettingsWarning.h"
#include "core/AppError.h"
#include "settings/Settings.h"
#include "shell/TerminationRequests.h"
#include "support/FileTree.h"
#include "support/FormFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

namespace {

// A quoted default must not slip into another overload (a boolean one answered "True").
template <typename Default>
constexpr bool kReadTakes = requires(Default value) {
    { Settings::read(Settings::kExtension, value) } -> std::same_as<QString>;
};
static_assert(kReadTakes<QString>);
static_assert(!kReadTakes<const char*> && !kReadTakes<bool>);

QString storedInFreshStore(const Settings::Key& key) {
    // A copy is read by a store that has never seen the file, as after a restart.
    const QString copy = Settings::storeFile() + QStringLiteral(".copy");
    QFile::remove(copy);
    QFile::copy(Settings::storeFile(), copy);
    return QSettings(copy, QSettings::IniFormat)
        .value(Settings::keyPath(key), QStringLiteral("<absent>"))
        .toString();
}

bool onMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Holds back the program's writes to the store file while it lives: Qt writes a settings file
// only while it holds the lock file beside it, and waits for it meanwhile.
class HeldStore {
public:
    HeldStore() : lock_(Settings::storeFile() + QStringLiteral(".lock")) {}
    bool hold() { return lock_.lock(); }
    void release() { lock_.unlock(); }

private:
    QLockFile lock_;
};

// This test program started again as the subject of a test that needs a process of its own:
// "choose-beside" starts the window, chooses "Save results in folder of original file" and
// prints each box (caption, icon, text, and "main" when it showed on the main thread);
// "type-then-wait TEXT" starts the window as the program does, types TEXT into the folder box,
// prints "written" and runs until asked to end; it prints "quitting" as its event loop ends.
QString subjectProgram() {
    return QCoreApplication::applicationFilePath();
}

WindowHooks subjectHooks() {
    WindowHooks hooks;
    hooks.programFolder = QCoreApplication::applicationDirPath();
    hooks.random = [] { return 0.5; };
    return hooks;
}

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int chooseBesideSource() {
    ScopedScriptedDialogs scripted;
    QStringList shown;
    scripted->whileShown = [&shown](const ScriptedDialogs::Box& box) {
        shown << QStringLiteral("%1|%2|%3|%4")
                     .arg(box.caption)
                     .arg(static_cast<int>(box.icon))
                     .arg(box.text,
                          onMainThread() ? QStringLiteral("main") : QStringLiteral("other"));
    };
    Form1 form(subjectHooks());
    form.Form_Load();
    form.show();
    ui(form).Option2->click();
    Settings::flush();
    // The report of a failure waits in the main thread's event loop.
    QCoreApplication::sendPostedEvents();
    for (const QString& line : shown) {
        say(line);
    }
    return 0;
}

int typeThenWait(QApplication& application, const QString& text) {
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { say("quitting"); });
    ScopedScriptedDialogs scripted;
    Form1 form(subjectHooks());
    // As main() has it: TERM ends the program as closing its window does.
    if (TerminationRequests* requests = TerminationRequests::install(&application)) {
        QObject::connect(requests, &TerminationRequests::requested, &form, &QWidget::close);
    }
    form.Form_Load();
    form.show();
    ui(form).Text1->clear();
    QTest::keyClicks(ui(form).Text1, text);
    say(QStringLiteral("written"));
    return application.exec();
}

// Waits for a line the subject prints; false when it ended or fell silent first.
bool waitForLine(QProcess& subject, const QByteArray& line) {
    for (;;) {
        while (subject.canReadLine()) {
            if (subject.readLine().trimmed() == line) {
                return true;
            }
        }
        if (!subject.waitForReadyRead(60000)) {
            return false;
        }
    }
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void defaultsWhenAbsent();
    void storedWhereExpected();
    void valuesSurviveARestart_data();
    void valuesSurviveARestart();
    void toBool_data();
    void toBool();
    void missingConfigFolderIsCreated();
    void writeIsReadAtOnce_data();
    void writeIsReadAtOnce();
    void manyWritesEndWithTheLastOfEach_data();
    void manyWritesEndWithTheLastOfEach();
    void endedRightAfterTyping();
    void failedWriteIsToldOncePerInstallation();
    void faultyStoreFile_data();
    void faultyStoreFile();
    void unwritableStoreFileIsToldOncePerStart();
};

void SettingsTest::defaultsWhenAbsent() {
    IsolatedConfig config;
    QCOMPARE(Settings::read(Settings::kOption1), QStringLiteral("1"));
    QCOMPARE(Settings::read(Settings::kOption2), QStringLiteral("0"));
    QCOMPARE(Settings::read(Settings::kExtension), QStringLiteral("wav"));
    QCOMPARE(Settings::read(Settings::kKeepSubFolders), QStringLiteral("False"));
    // An empty stored value is a value, not an absent one.
    Settings::write(Settings::kOutputFolder, QString());
    QCOMPARE(Settings::read(Settings::kOutputFolder, QStringLiteral("/desk/")), QString());
}

void SettingsTest::storedWhereExpected() {
    IsolatedConfig config;
    Settings::write(Settings::kLastFolder, QStringLiteral("/music"));
    Settings::flush();
    QCOMPARE(Settings::storeFile(), config.folder() + QStringLiteral("/Quorvane.ini"));
    QSettings raw(Settings::storeFile(), QSettings::IniFormat);
    QCOMPARE(raw.childGroups(), QStringList{QStringLiteral("Tonvale Software")});
    QCOMPARE(raw.value(QStringLiteral("Tonvale Software/") + Settings::kLastFolder.name).toString(),
             QStringLiteral("/music"));
}

void SettingsTest::valuesSurviveARestart_data() {
    QTest::addColumn<QString>("value");
    QString everyLatin1;
    for (char16_t code = 1; code <= 0xFF; ++code) {
        everyLatin1.append(QChar(code));
    }
    QTest::newRow("U+0001..U+00FF") << everyLatin1;
    QTest::newRow("utf-8 path") << QStringLiteral("/home/ü/音楽/Ωmega – “x”/");
    QTest::newRow("looks like a list") << QStringLiteral("a, b, c");
    QTest::newRow("looks like a variant") << QStringLiteral("@Variant(x)");
    QTest::newRow("spaces around") << QStringLiteral("  padded  ");
    QTest::newRow("brackets and equals") << QStringLiteral("[x]=y;z#w");
}

void SettingsTest::valuesSurviveARestart() {
    QFETCH(QString, value);
    IsolatedConfig config;
    Settings::write(Settings::kOutputFolder, value);
    Settings::flush();
    // A copy of the file is read by a store that has never seen it, as after a restart.
    const QString copy = config.folder() + QStringLiteral("/copy.ini");
    QVERIFY(QFile::copy(Settings::storeFile(), copy));
    QSettings fresh(copy, QSettings::IniFormat);
    QCOMPARE(fresh.value(Settings::keyPath(Settings::kOutputFolder)).toString(), value);
    QCOMPARE(Settings::read(Settings::kOutputFolder, QString()), value);
}

void SettingsTest::toBool_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");  // 1 true, 0 false, -1 fails
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("False") << "False" << 0;
    QTest::newRow("true") << "true" << 1;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("-1") << "-1" << 1;
    QTest::newRow("2.5") << "2.5" << 1;
    QTest::newRow("garbage") << "yes please" << -1;
    QTest::newRow("empty") << "" << -1;
}

void SettingsTest::toBool() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    if (expected < 0) {
        QVERIFY_THROWS_EXCEPTION(AppError, Settings::toBool(text));
    } else {
        QCOMPARE(Settings::toBool(text), expected == 1);
    }
    if (expected >= 0) {
        QCOMPARE(Settings::toBool(Settings::fromBool(expected == 1)), expected == 1);
    }
}

void SettingsTest::missingConfigFolderIsCreated() {
    IsolatedConfig config;
    const QString nested = config.folder() + QStringLiteral("/not/yet/there");
    qputenv("XDG_CONFIG_HOME", nested.toLocal8Bit());
    Settings::write(Settings::kExtension, QStringLiteral("mp3"));
    Settings::flush();
    QVERIFY(QFile::exists(nested + QStringLiteral("/Quorvane.ini")));
    QCOMPARE(Settings::read(Settings::kExtension, QStringLiteral("wav")), QStringLiteral("mp3"));
}

void SettingsTest::writeIsReadAtOnce_data() {
    QTest::addColumn<bool>("fromAnotherThread");
    QTest::newRow("read by the writing thread") << false;
    QTest::newRow("read by another thread") << true;
}

void SettingsTest::writeIsReadAtOnce() {
    QFETCH(bool, fromAnotherThread);
    IsolatedConfig config;
    Settings::write(Settings::kExtension, QStringLiteral("flac"));
    Settings::flush();
    HeldStore held;
    QVERIFY(held.hold());
    Settings::write(Settings::kExtension, QStringLiteral("mp3"));
    Settings::write(Settings::kLastFolder, QStringLiteral("/music/new"));
    const auto readBoth = [] {
        return QStringList{Settings::read(Settings::kExtension),
                           Settings::read(Settings::kLastFolder)};
    };
    const QStringList seen =
        fromAnotherThread ? std::async(std::launch::async, readBoth).get() : readBoth();
    QCOMPARE(seen, (QStringList{QStringLiteral("mp3"), QStringLiteral("/music/new")}));
    // Read while the file still holds what was there before.
    QCOMPARE(storedInFreshStore(Settings::kExtension), QStringLiteral("flac"));
    QCOMPARE(storedInFreshStore(Settings::kLastFolder), QStringLiteral("<absent>"));
    held.release();
    Settings::flush();
    QCOMPARE(storedInFreshStore(Settings::kExtension), QStringLiteral("mp3"));
    QCOMPARE(storedInFreshStore(Settings::kLastFolder), QStringLiteral("/music/new"));
}

void SettingsTest::manyWritesEndWithTheLastOfEach_data() {
    QTest::addColumn<bool>("heldMeanwhile");
    QTest::addColumn<int>("files");
    QTest::newRow("while the file is written") << false << 1;
    QTest::newRow("while writing waits") << true << 1;
    // Two config folders in turn: the writes of one wait behind those of the other.
    QTest::newRow("two files, while writing waits") << true << 2;
}

void SettingsTest::manyWritesEndWithTheLastOfEach() {
    QFETCH(bool, heldMeanwhile);
    QFETCH(int, files);
    IsolatedConfig config;
    QStringList folders;
    for (int file = 1; file <= files; ++file) {
        folders << config.folder() + QStringLiteral("/%1").arg(file);
        QVERIFY(QDir().mkpath(folders.last()));
    }
    qputenv("XDG_CONFIG_HOME", folders.first().toLocal8Bit());
    HeldStore held;
    if (heldMeanwhile) {
        QVERIFY(held.hold());
    }
    const QList<const Settings::Key*> keys{&Settings::kOutputFolder, &Settings::kLastFolder,
                                           &Settings::kExtension};
    const int rounds = 300;
    for (int round = 1; round <= rounds; ++round) {
        for (const QString& folder : folders) {
            qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
            for (const Settings::Key* key : keys) {
                Settings::write(*key, QStringLiteral("%1 %2").arg(key->name).arg(round));
            }
        }
    }
    held.release();
    Settings::flush();
    for (const QString& folder : folders) {
        qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
        for (const Settings::Key* key : keys) {
            const QString last = QStringLiteral("%1 %2").arg(key->name).arg(rounds);
            QCOMPARE(storedInFreshStore(*key), last);
            QCOMPARE(Settings::read(*key), last);
        }
    }
}

void SettingsTest::endedRightAfterTyping() {
    IsolatedConfig config;
    // The writes wait until the program is ending, so they are still to do when TERM comes.
    HeldStore held;
    QVERIFY(held.hold());
    QProcess subject;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.folder());
    subject.setProcessEnvironment(environment);
    subject.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString typed = QStringLiteral("/srv/typed/at the end/");
    subject.start(subjectProgram(),
                  {QStringLiteral("subject"), QStringLiteral("type-then-wait"), typed});
    QVERIFY(waitForLine(subject, "written"));
    QCOMPARE(::kill(static_cast<pid_t>(subject.processId()), SIGTERM), 0);
    QVERIFY(waitForLine(subject, "quitting"));
    held.release();
    QVERIFY(subject.waitForFinished(60000));
    QCOMPARE(subject.exitStatus(), QProcess::NormalExit);
    QCOMPARE(subject.exitCode(), 0);
    QCOMPARE(storedInFreshStore(Settings::kOutputFolder), typed);
}

void SettingsTest::failedWriteIsToldOncePerInstallation() {
    IsolatedConfig config;
    // A config "folder" that is a plain file cannot hold the store, even for root.
    const QString blocker = config.folder() + QStringLiteral("/blocker");
    QFile(blocker).open(QIODevice::WriteOnly);
    qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
    QStringList told;
    const auto reporter = [&told](const QString& file, const QString& reason) {
        told << file + QStringLiteral(": ") + reason +
                    (onMainThread() ? QString() : QStringLiteral(" (not on the main thread)"));
    };
    Settings::setWriteFailureReporter(reporter);
    // The writer goes on, and what it wrote stands for this run.
    Settings::write(Settings::kOption1, QStringLiteral("True"));
    QCOMPARE(Settings::read(Settings::kOption1), QStringLiteral("True"));
    Settings::write(Settings::kOutputFolder, QStringLiteral("/a"));
    // Told through the main thread's event loop, as the window's box must be.
    QTRY_COMPARE(told, QStringList{blocker + QStringLiteral("/Quorvane.ini: Not a directory")});
    Settings::flush();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(told.size(), 1);

    // A write that works in between does not bring the message back; a new installation does.
    qputenv("XDG_CONFIG_HOME", config.folder().toLocal8Bit());
    Settings::write(Settings::kOutputFolder, QStringLiteral("/abc"));
    qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
    Settings::write(Settings::kOutputFolder, QStringLiteral("/abcd"));
    Settings::flush();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(told.size(), 1);
    Settings::setWriteFailureReporter(reporter);
    Settings::write(Settings::kOutputFolder, QStringLiteral("/abcde"));
    Settings::flush();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(told.size(), 2);
    QCOMPARE(told.last(), blocker + QStringLiteral("/Quorvane.ini: Not a directory"));
    Settings::setWriteFailureReporter(nullptr);
    qputenv("XDG_CONFIG_HOME", config.folder().toLocal8Bit());
    QCOMPARE(storedInFreshStore(Settings::kOutputFolder), QStringLiteral("/abc"));
}

void SettingsTest::faultyStoreFile_data() {
    // How the file that a previous start left is spoiled before the next start.
    QTest::addColumn<QByteArray>("junk");
    QTest::newRow("junk lines") << QByteArray(
        "this line is no setting\n[[half a section\n=\nkey without end");
    QTest::newRow("binary bytes") << QByteArray(
        "\x00\xff\xfe\n[\x01\x02PK\x03\x04]\n\x7f\x80\xc3\n", 17);
}

void SettingsTest::faultyStoreFile() {
    QFETCH(QByteArray, junk);
    FormFixture f(false, false);
    Settings::write(Settings::kOutputFolder, QStringLiteral("/srv/out/"));
    Settings::flush();
    QFile out(Settings::storeFile());
    QVERIFY(out.open(QIODevice::Append));
    out.write(junk);
    out.close();

    // A start, which writes its record of the samples and the folder back, and a choice.
    f.restart();
    QTest::mouseClick(ui(f).Option2, Qt::LeftButton);
    QVERIFY(ui(f).Option2->isChecked());
    Settings::flush();
    QCoreApplication::sendPostedEvents();
    QVERIFY(f.dialogs().messages().isEmpty());
    QCOMPARE(storedInFreshStore(Settings::kOption2), QStringLiteral("True"));
    QCOMPARE(storedInFreshStore(Settings::kOutputFolder), QStringLiteral("/srv/out/"));
}

void SettingsTest::unwritableStoreFileIsToldOncePerStart() {
    // The program's writes happen on a thread of their own, which must be the unprivileged
    // user's too: the subject is a process of its own, started as that user.
    const QString user = unprivilegedUser();
    if (user.isEmpty() || ::geteuid() != 0) {
        QSKIP("cannot start a process as an unprivileged user here");
    }
    IsolatedConfig config;
    Settings::write(Settings::kOutputFolder, QStringLiteral("/srv/out/"));
    Settings::flush();
    const QString file = Settings::storeFile();
    QFile::setPermissions(config.folder(), QFileDevice::Permissions(0x7755));
    QFile::setPermissions(file, QFileDevice::Permissions(0x4444));

    // Once in each start, whichever write failed first, as a plain warning on the main thread.
    const QString box =
        QStringLiteral(
            "Tonvale|%1|Tonvale could not save its settings to %2: Permission denied. "
            "Your choices apply until you close the program.|main\n")
            .arg(static_cast<int>(MsgIcon::Warning))
            .arg(file);
    for (int start = 1; start <= 2; ++start) {
        QCOMPARE(runProgram(subjectProgram(),
                            {QStringLiteral("subject"), QStringLiteral("choose-beside")},
                            config.folder(), user),
                 box);
    }
    QCOMPARE(storedInFreshStore(Settings::kOption2), QStringLiteral("<absent>"));
    QCOMPARE(storedInFreshStore(Settings::kOutputFolder), QStringLiteral("/srv/out/"));
}

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.value(1) == QLatin1String("subject")) {
        if (arguments.value(2) == QLatin1String("choose-beside")) {
            return chooseBesideSource();
        }
        if (arguments.value(2) == QLatin1String("type-then-wait")) {
            return typeThenWait(application, arguments.value(3));
        }
        return 2;
    }
    application.setAttribute(Qt::AA_Use96Dpi, true);
    SettingsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings.moc"
