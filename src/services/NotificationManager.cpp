#include "services/NotificationManager.h"

#include "monetisation/CommonFunction.h"
#include "stage/SettingsStore.h"

namespace {
CommonFunction& host() { return *CommonFunction::getInstance(); }
}  // namespace

NotificationManager* NotificationManager::getInstance() { return SingleInstance<NotificationManager>::get(); }

void NotificationManager::destroyInstance() { SingleInstance<NotificationManager>::destroy(); }

NotificationManager::NotificationManager() : enabled_(stage::SettingsStore::instance().getBool(kSwitchKey, true)) {}

void NotificationManager::storeEnabled() {
    stage::SettingsStore& store = stage::SettingsStore::instance();
    store.setBool(kSwitchKey, enabled_);
    store.flush();
}

void NotificationManager::grantPermission() { host().grantNotificationPermission(); }

bool NotificationManager::setNotifications(bool on) {
    if (on) {
        enabled_ = host().registerNotification();
        storeEnabled();
    } else {
        enabled_ = false;
        storeEnabled();
        host().unregisterNotification();
        host().cancelAllNotifications();
    }
    return enabled_;
}

bool NotificationManager::getNotification() {
    permission_ = host().checkNotificationPermission();
    if (permission_ || !enabled_) return enabled_;
    enabled_ = false;
    storeEnabled();
    return false;
}

void NotificationManager::scheduleNotification(const std::string& message, const std::string& identifier, int minutes,
                                               int seconds, bool flag, int number) {
    if (!enabled_) return;
    host().scheduleNotification(message, identifier, minutes, seconds, flag, number);
}

void NotificationManager::cancelNotification(const std::string& identifier) { host().cancelNotification(identifier); }

bool NotificationManager::isNotificationScheduled(const std::string& identifier) {
    return host().isNotificationScheduled(identifier);
}

void NotificationManager::cancelAllNotifications() { host().cancelAllNotifications(); }

std::string NotificationManager::getScheduledNotifications() {
    if (!enabled_) return kOffText;
    return host().getScheduledNotifications();
}
