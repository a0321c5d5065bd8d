#include <QFile>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <optional>

#include "app/SettingsWarning.h"
#include "core/AppError.h"
#include "settings/Settings.h"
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
    void failedWriteIsToldOncePerInstallation();
    void faultyStoreFile_data();
    void faultyStoreFile();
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
    QVERIFY(QFile::exists(nested + QStringLiteral("/Quorvane.ini")));
    QCOMPARE(Settings::read(Settings::kExtension, QStringLiteral("wav")), QStringLiteral("mp3"));
}

void SettingsTest::failedWriteIsToldOncePerInstallation() {
    IsolatedConfig config;
    // A config "folder" that is a plain file cannot hold the store, even for root.
    const QString blocker = config.folder() + QStringLiteral("/blocker");
    QFile(blocker).open(QIODevice::WriteOnly);
    qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
    QStringList told;
    Settings::setWriteFailureReporter([&](const QString& file, const QString& reason) {
        told << file + QStringLiteral(": ") + reason;
    });
    // The writer goes on; reading goes on with the defaults.
    Settings::write(Settings::kOption1, QStringLiteral("True"));
    QCOMPARE(Settings::read(Settings::kOption1), QStringLiteral("1"));
    Settings::write(Settings::kOutputFolder, QStringLiteral("/a"));
    QCOMPARE(told, QStringList{blocker + QStringLiteral("/Quorvane.ini: Not a directory")});

    // A write that works in between does not bring the message back; a new installation does.
    qputenv("XDG_CONFIG_HOME", config.folder().toLocal8Bit());
    Settings::write(Settings::kOutputFolder, QStringLiteral("/abc"));
    qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
    Settings::write(Settings::kOutputFolder, QStringLiteral("/abcd"));
    QCOMPARE(told.size(), 1);
    Settings::setWriteFailureReporter([&](const QString& file, const QString& reason) {
        told << file + QStringLiteral(": ") + reason;
    });
    Settings::write(Settings::kOutputFolder, QStringLiteral("/abcde"));
    QCOMPARE(told.size(), 2);
    Settings::setWriteFailureReporter(nullptr);
}

void SettingsTest::faultyStoreFile_data() {
    // How the file that a previous start left is spoiled before the next start.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("warned");
    QTest::newRow("read-only, for a user who may not write it") << "read-only" << true;
    QTest::newRow("junk lines") << "junk" << false;
    QTest::newRow("binary bytes") << "binary" << false;
}

void SettingsTest::faultyStoreFile() {
    QFETCH(QString, fault);
    QFETCH(bool, warned);
    FormFixture f(false, false);
    Settings::write(Settings::kOutputFolder, QStringLiteral("/srv/out/"));
    const QString file = Settings::storeFile();
    std::optional<UnprivilegedFileAccess> unprivileged;
    if (fault == QLatin1String("read-only")) {
        QFile::setPermissions(f.configFolder(), QFileDevice::Permissions(0x7755));
        QFile::setPermissions(file, QFileDevice::Permissions(0x4444));
        unprivileged.emplace();
        if (!unprivileged->active()) {
            QSKIP("cannot check files as an unprivileged user here");
        }
    } else {
        QFile out(file);
        QVERIFY(out.open(QIODevice::Append));
        out.write(fault == QLatin1String("junk")
                      ? QByteArray("this line is no setting\n[[half a section\n=\nkey without end")
                      : QByteArray("\x00\xff\xfe\n[\x01\x02PK\x03\x04]\n\x7f\x80\xc3\n", 17));
    }

    // A start, which writes its record of the samples and the folder back, and a choice.
    f.restart();
    QTest::mouseClick(ui(f).Option2, Qt::LeftButton);
    QVERIFY(ui(f).Option2->isChecked());
    const auto boxes = f.dialogs().messages();
    for (const auto& box : boxes) {
        QVERIFY2(box.caption != QStringLiteral("Application Error"), qPrintable(box.text));
    }
    if (!warned) {
        QVERIFY(boxes.isEmpty());
        unprivileged.reset();
        QCOMPARE(storedInFreshStore(Settings::kOption2), QStringLiteral("True"));
        QCOMPARE(storedInFreshStore(Settings::kOutputFolder), QStringLiteral("/srv/out/"));
        return;
    }
    // Once in this start, whichever write failed first, as a plain warning.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().caption, QStringLiteral("Tonvale"));
    QCOMPARE(boxes.first().icon, MsgIcon::Warning);
    QCOMPARE(boxes.first().text,
             QStringLiteral("Tonvale could not save its settings to %1: Permission denied. Your "
                            "choices apply until you close the program.")
                 .arg(file));
    // The choice stands for this run; the next start says it once again.
    QCOMPARE(Settings::read(Settings::kOption2), QStringLiteral("True"));
    f.dialogs().clear();
    f.restart();
    QTest::mouseClick(ui(f).Option1, Qt::LeftButton);
    QCOMPARE(f.dialogs().messages().size(), 1);
    unprivileged.reset();
    QCOMPARE(storedInFreshStore(Settings::kOption2), QStringLiteral("<absent>"));
}

QTEST_MAIN(SettingsTest)
#include "test_settings.moc"
