#include <QFile>
#include <QSettings>
#include <QtTest>

#include "core/AppError.h"
#include "settings/Settings.h"
#include "shell/ScriptedDialogs.h"
#include "support/TestEnvironment.h"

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
    void failedWriteIsReported();
};

void SettingsTest::defaultsWhenAbsent() {
    IsolatedConfig config;
    QCOMPARE(Settings::read(QStringLiteral("Option1"), 1), QStringLiteral("1"));
    QCOMPARE(Settings::read(QStringLiteral("Option2"), 0), QStringLiteral("0"));
    QCOMPARE(Settings::read(QStringLiteral("X"), true), QStringLiteral("True"));
    QCOMPARE(Settings::read(QStringLiteral("Extension"), QStringLiteral("wav")),
             QStringLiteral("wav"));
    // An empty stored value is a value, not an absent one.
    Settings::write(QStringLiteral("Output Folder"), QString());
    QCOMPARE(Settings::read(QStringLiteral("Output Folder"), QStringLiteral("/desk/")), QString());
}

void SettingsTest::storedWhereExpected() {
    IsolatedConfig config;
    Settings::write(QStringLiteral("LastFolder"), QStringLiteral("/music"));
    QCOMPARE(Settings::storeFile(), config.folder() + QStringLiteral("/Quorvane.ini"));
    QSettings raw(Settings::storeFile(), QSettings::IniFormat);
    QCOMPARE(raw.childGroups(), QStringList{QStringLiteral("Tonvale Software")});
    QCOMPARE(raw.value(QStringLiteral("Tonvale Software/LastFolder")).toString(),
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
    Settings::write(QStringLiteral("Output Folder"), value);
    // A copy of the file is read by a store that has never seen it, as after a restart.
    const QString copy = config.folder() + QStringLiteral("/copy.ini");
    QVERIFY(QFile::copy(Settings::storeFile(), copy));
    QSettings fresh(copy, QSettings::IniFormat);
    QCOMPARE(fresh.value(QStringLiteral("Tonvale Software/Output Folder")).toString(), value);
    QCOMPARE(Settings::read(QStringLiteral("Output Folder"), QString()), value);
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
    Settings::write(QStringLiteral("Extension"), QStringLiteral("mp3"));
    QVERIFY(QFile::exists(nested + QStringLiteral("/Quorvane.ini")));
    QCOMPARE(Settings::read(QStringLiteral("Extension"), QStringLiteral("wav")),
             QStringLiteral("mp3"));
}

void SettingsTest::failedWriteIsReported() {
    IsolatedConfig config;
    // A config "folder" that is a plain file cannot hold the store, even for root.
    const QString blocker = config.folder() + QStringLiteral("/blocker");
    QFile(blocker).open(QIODevice::WriteOnly);
    qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
    QVERIFY_THROWS_EXCEPTION(AppError, Settings::write(QStringLiteral("Option1"), "True"));
    // Reading goes on with the defaults.
    QCOMPARE(Settings::read(QStringLiteral("Option1"), 1), QStringLiteral("1"));

    // Without a trap: one box for a run of failures, and again after a write succeeded.
    ScopedScriptedDialogs dialogs;
    Settings::writeOrTellOnce(QStringLiteral("Output Folder"), QStringLiteral("/a"));
    Settings::writeOrTellOnce(QStringLiteral("Output Folder"), QStringLiteral("/ab"));
    QCOMPARE(dialogs->messages().size(), 1);
    QVERIFY(dialogs->messages().first().text.contains(QStringLiteral("Output Folder")));
    qputenv("XDG_CONFIG_HOME", config.folder().toLocal8Bit());
    Settings::writeOrTellOnce(QStringLiteral("Output Folder"), QStringLiteral("/abc"));
    qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
    Settings::writeOrTellOnce(QStringLiteral("Output Folder"), QStringLiteral("/abcd"));
    QCOMPARE(dialogs->messages().size(), 2);
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
