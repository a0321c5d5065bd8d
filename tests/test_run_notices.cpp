// A run that ends in the background says so on the desktop, and the launcher entry shows its
// progress: the messages as a stand-in notification server receives them on a private session
// bus (a dbus-daemon of the test's own).
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/DesktopRunNotifier.h"
#include "common/FileList.h"
#include "conversion/ConversionRun.h"
#include "support/FormFixture.h"
#include "support/SoundFiles.h"

namespace {

// The number the stand-in gives its notices.
constexpr uint kNoticeId = 7;

}  // namespace

// What a desktop's notification server and its dock would receive.
class StandInDesktop : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString application;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Notice> notices;
    QList<QVariantMap> launcherUpdates;
    QStringList launcherApplications;

public slots:
    uint Notify(const QString& application, uint, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int) {
        notices.append({application, summary, body, actions});
        return kNoticeId;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    void launcherUpdate(const QString& application, const QVariantMap& properties) {
        launcherApplications << application;
        launcherUpdates << properties;
    }
};

class RunNoticesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void runEnds_data();
    void runEnds();

private:
    QProcess daemon_;
    QString address_;
};

void RunNoticesTest::initTestCase() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(10000)) {
        QSKIP("dbus-daemon could not start (package dbus): the desktop notices are not tested");
    }
    while (!daemon_.canReadLine() && daemon_.state() == QProcess::Running) {
        daemon_.waitForReadyRead(10000);
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty()) {
        QSKIP("dbus-daemon gave no bus address: the desktop notices are not tested");
    }
}

void RunNoticesTest::cleanupTestCase() {
    if (daemon_.state() == QProcess::Running) {
        daemon_.terminate();
        daemon_.waitForFinished(10000);
    }
}

void RunNoticesTest::runEnds_data() {
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<bool>("server");  // a notification server on the bus
    QTest::newRow("in the background") << false << true;
    QTest::newRow("in front of the user") << true << true;
    QTest::newRow("in the background, no notification server") << false << false;
}

void RunNoticesTest::runEnds() {
    QFETCH(bool, windowActive);
    QFETCH(bool, server);
    static int round = 0;
    ++round;
    QDBusConnection desktopBus =
        QDBusConnection::connectToBus(address_, QStringLiteral("desktop%1").arg(round));
    QDBusConnection programBus =
        QDBusConnection::connectToBus(address_, QStringLiteral("program%1").arg(round));
    const auto disconnect = qScopeGuard([&] {
        QDBusConnection::disconnectFromBus(desktopBus.name());
        QDBusConnection::disconnectFromBus(programBus.name());
    });
    QVERIFY(desktopBus.isConnected() && programBus.isConnected());
    StandInDesktop desktop;
    QVERIFY(desktopBus.connect(
        QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"), &desktop, SLOT(launcherUpdate(QString, QVariantMap))));
    if (server) {
        QVERIFY(desktopBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(desktopBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                          &desktop, QDBusConnection::ExportAllSlots));
    }

    // The converters wait for a word from the test, so the run is seen under way.
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go"));
    StandInConverter converter(QStringLiteral("#!/bin/sh\n"
                                              "while [ ! -e '%1' ]; do sleep 0.02; done\n"
                                              "exec '%2' \"$@\"\n")
                                   .arg(go, SoundFiles::realSox())
                                   .toUtf8());
    FormFixture f;
    f->setRunNotifier(std::make_unique<DesktopRunNotifier>(&f.form(), programBus));
    ui(f).Option2->setChecked(true);
    for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
        f->fileList().AppendFileRow(SoundFiles::makeWav(dir.path(), QLatin1String(name)));
    }
    // Another window in front, or this one.
    QWidget elsewhere;
    QWidget* active = &f.form();
    if (!windowActive) {
        elsewhere.show();
        active = &elsewhere;
    }
    QApplication::setActiveWindow(active);
    QVERIFY(QTest::qWaitForWindowActive(active));

    QTest::mouseClick(ui(f).PushButton2, Qt::LeftButton);
    // The launcher entry shows the progress while the run is under way.
    QTRY_VERIFY(!desktop.launcherUpdates.isEmpty());
    QFile(go).open(QIODevice::WriteOnly);
    QTRY_VERIFY_WITH_TIMEOUT(!f->conversionRun().IsConverting(), 60000);
    QCOMPARE(f.dialogs().messages().size(), 1);

    // ... and is cleared at the end.
    QTRY_VERIFY(!desktop.launcherUpdates.isEmpty() &&
                !desktop.launcherUpdates.last().value(QStringLiteral("progress-visible")).toBool());
    const QVariantMap shown = desktop.launcherUpdates.first();
    QVERIFY(shown.value(QStringLiteral("progress-visible")).toBool());
    const double progress = shown.value(QStringLiteral("progress")).toDouble();
    QVERIFY2(progress > 0.0 && progress <= 1.0, qPrintable(QString::number(progress)));
    QCOMPARE(desktop.launcherApplications.first(), QStringLiteral("application://tonvale.desktop"));

    if (windowActive || !server) {
        // Nothing to say, or nobody to say it to: nothing is shown and no box tells of it.
        QVERIFY(desktop.notices.isEmpty());
        return;
    }
    QTRY_COMPARE(desktop.notices.size(), 1);
    QCOMPARE(desktop.notices[0].application, QStringLiteral("Tonvale Software"));
    QCOMPARE(desktop.notices[0].summary, QStringLiteral("Tonvale Software"));
    // The first line of the closing message.
    QCOMPARE(desktop.notices[0].body, QStringLiteral("Done."));
    QVERIFY(desktop.notices[0].actions.contains(QStringLiteral("default")));

    // A click on the notice raises the window.
    QVERIFY(!f->isActiveWindow());
    QDBusMessage clicked = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    clicked << kNoticeId << QStringLiteral("default");
    QVERIFY(desktopBus.send(clicked));
    QTRY_VERIFY(f->isActiveWindow());
}

QTEST_MAIN(RunNoticesTest)
#include "test_run_notices.moc"
