/*
 * Sends a run's progress as LauncherEntry Update signals and its end as a Notify call, on a D-Bus
 * connection that the one-argument constructor leaves to be fetched at the first notice.
 * shownPercent_ remembers the last progress sent, -1 meaning hidden, so repeated calls send
 * nothing. announceEnd subscribes to ActionInvoked until that succeeds, then stores the notice's
 * number from the asynchronous reply; a matching click restores and raises the window, held by
 * QPointer so a destroyed window is ignored.
 */
#include "app/DesktopRunNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QWidget>

#include "core/Product.h"

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kDefaultAction = QStringLiteral("default");

}  // namespace

DesktopRunNotifier::DesktopRunNotifier(QWidget* window, const QDBusConnection& bus)
    : window_(window), bus_(bus) {}

DesktopRunNotifier::DesktopRunNotifier(QWidget* window) : window_(window) {}

// The session bus is fetched on the first call and kept; a disconnected bus yields nullptr, and
// every caller then sends nothing.
QDBusConnection* DesktopRunNotifier::bus() {
    if (!bus_) {
        bus_ = QDBusConnection::sessionBus();
    }
    return bus_->isConnected() ? &*bus_ : nullptr;
}

// 45 is sent as progress 0.45; a second 45 sends nothing.
void DesktopRunNotifier::showProgress(int percent) {
    if (percent == shownPercent_) {
        return;
    }
    shownPercent_ = percent;
    sendLauncherUpdate({{QStringLiteral("progress"), percent / 100.0},
                        {QStringLiteral("progress-visible"), true}});
}

// Nothing is sent unless a progress is showing.
void DesktopRunNotifier::clearProgress() {
    if (shownPercent_ < 0) {
        return;
    }
    shownPercent_ = -1;
    sendLauncherUpdate(
        {{QStringLiteral("progress"), 0.0}, {QStringLiteral("progress-visible"), false}});
}

void DesktopRunNotifier::sendLauncherUpdate(const QVariantMap& properties) {
    QDBusConnection* const connection = bus();
    if (connection == nullptr) {
        return;
    }
    QDBusMessage update = QDBusMessage::createSignal(
        QLatin1String(kLauncherPath), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"));
    update << QString::fromLatin1(kApplicationUri) << properties;
    connection->send(update);
}

void DesktopRunNotifier::announceEnd(const QString& summary) {
    QDBusConnection* const connection = bus();
    if (connection == nullptr) {
        return;
    }
    if (!listening_) {
        listening_ = connection->connect(kNotifications, kNotificationsPath, kNotifications,
                                         QStringLiteral("ActionInvoked"), this,
                                         SLOT(notificationClicked(uint, QString)));
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                         kNotifications, QStringLiteral("Notify"));
    // notificationId_ is passed as the id to replace: 0 the first time, later the last notice's
    // number, so a new end notice can take the old one's place; -1 leaves the timeout to the
    // server.
    notify << Product::kProductName << notificationId_ << QStringLiteral("tonvale")
           << Product::kProductName << summary
           << QStringList{kDefaultAction, QStringLiteral("Show")}
           << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("tonvale")}} << int{-1};
    // The answer (the notice's number, which a click reports) comes later; no server, no
    // answer, and nothing to say about it.
    auto* watcher = new QDBusPendingCallWatcher(connection->asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<uint> reply = *call;
                if (reply.isValid()) {
                    // An invalid reply keeps the previous number.
                    notificationId_ = reply.value();
                }
                call->deleteLater();
            });
}

void DesktopRunNotifier::notificationClicked(uint id, const QString& action) {
    // ActionInvoked also reports other notices, so only this program's last notice and its default
    // action count; id 0 means no notice has been numbered yet.
    if (id == 0 || id != notificationId_ || action != kDefaultAction || !window_) {
        return;
    }
    // Clearing the minimized flag before show and raise brings back a minimized window.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}
