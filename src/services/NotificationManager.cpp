#include "services/NotificationManager.h"

#include "monetisation/CommonFunction.h"
#include "stage/SettingsStore.h"

namespace {
CommonFunction& notificationHost() { return *CommonFunction::getInstance(); }
}  // namespace

NotificationManager* NotificationManager::getInstance() { return SingleInstance<NotificationManager>::get(); }

void NotificationManager::destroyInstance() { SingleInstance<NotificationManager>::destroy(); }

NotificationManager::NotificationManager() : enabled_(stage::SettingsStore::instance().getBool(kSwitchKey, true)) {}

void NotificationManager::storeEnabled() {
    stage::SettingsStore& store = stage::SettingsStore::instance();
    store.setBool(kSwitchKey, enabled_);
    store.flush();
}

void NotificationManager::grantPermission() { notificationHost().grantNotificationPermission(); }

bool NotificationManager::setNotifications(bool on) {
    if (on) {
        enabled_ = notificationHost().registerNotification();
        storeEnabled();
    } else {
        enabled_ = false;
        storeEnabled();
        notificationHost().unregisterNotification();
        notificationHost().cancelAllNotifications();
    }
    return enabled_;
}

bool NotificationManager::getNotification() {
    permission_ = notificationHost().checkNotificationPermission();
    if (permission_ || !enabled_) return enabled_;
    enabled_ = false;
    storeEnabled();
    return false;
}

void NotificationManager::scheduleNotification(const std::string& message, const std::string& identifier, int minutes,
                                               int seconds, bool flag, int number) {
    if (!enabled_) return;
    notificationHost().scheduleNotification(message, identifier, minutes, seconds, flag, number);
}

void NotificationManager::cancelNotification(const std::string& identifier) { notificationHost().cancelNotification(identifier); }

bool NotificationManager::isNotificationScheduled(const std::string& identifier) {
    return notificationHost().isNotificationScheduled(identifier);
}

void NotificationManager::cancelAllNotifications() { notificationHost().cancelAllNotifications(); }

std::string NotificationManager::getScheduledNotifications() {
    if (!enabled_) return kOffText;
    return notificationHost().getScheduledNotifications();
}
