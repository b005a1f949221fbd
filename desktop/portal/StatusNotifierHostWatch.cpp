/*
 * Follows one bus name for as long as the returned object lives, passing true to the callback when
 * the name gains an owner and false when it loses it. Without a session bus nothing is built.
 */
#include "desktop/portal/StatusNotifierHostWatch.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

namespace {

class StatusNotifierHostWatch : public TrayHostWatch {
public:
    StatusNotifierHostWatch(const QDBusConnection& bus, std::function<void(bool)> changed)
        : Watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
                  QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration) {
        // Only changes are reported; a name already owned at construction brings no call.
        // Destroying Watcher ends both connections.
        QObject::connect(&Watcher, &QDBusServiceWatcher::serviceRegistered, [changed] { changed(true); });
        QObject::connect(&Watcher, &QDBusServiceWatcher::serviceUnregistered, [changed] { changed(false); });
    }

private:
    QDBusServiceWatcher Watcher;
};

}  // namespace

std::unique_ptr<TrayHostWatch> WatchStatusNotifierHost(std::function<void(bool available)> changed) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    return std::make_unique<StatusNotifierHostWatch>(bus, std::move(changed));
}
