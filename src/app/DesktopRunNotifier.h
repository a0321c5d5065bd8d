#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <optional>

#include "app/RunNotifier.h"

class QWidget;

// The run's notices over the session bus: the progress as the launcher entry's
// (com.canonical.Unity.LauncherEntry, read by docks and taskbars of several desktops), and the
// end as a desktop notification (org.freedesktop.Notifications) whose click raises the window.
// Without a bus or a notification server nothing shows and nothing is said; no call waits for
// an answer.
class DesktopRunNotifier final : public QObject, public RunNotifier {
    Q_OBJECT
public:
    DesktopRunNotifier(QWidget* window, const QDBusConnection& bus);
    // On the user's session bus, reached at the first notice.
    explicit DesktopRunNotifier(QWidget* window);

    void showProgress(int percent) override;
    void clearProgress() override;
    void announceEnd(const QString& summary) override;

    // The desktop entry the launcher entry belongs to.
    static constexpr const char* kApplicationUri = "application://tonvale.desktop";
    // The launcher entry's object, under the program's own D-Bus name (its AppStream id).
    static constexpr const char* kLauncherPath = "/example/tonvale/tonvale/LauncherEntry";

private slots:
    void notificationClicked(uint id, const QString& action);

private:
    void sendLauncherUpdate(const QVariantMap& properties);
    // The bus, when it is connected.
    QDBusConnection* bus();

    QPointer<QWidget> window_;
    std::optional<QDBusConnection> bus_;
    int shownPercent_ = -1;
    uint notificationId_ = 0;
    bool listening_ = false;
};
