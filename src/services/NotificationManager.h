#pragma once
#include <string>

#include "services/SingleInstance.h"

// The front for local notifications: one stored switch ("KEY_NOTIF", in the
// engine's store, unenciphered) says whether they are wanted; the Java host
// owns the notifications and is reached through the bridge. Scheduling is
// forwarded only while the switch is on.
class NotificationManager {
public:
    static constexpr const char* kSwitchKey = "KEY_NOTIF";
    static constexpr const char* kOffText = "NotificationManager: Notifications is OFF or no permission.";

    static NotificationManager* getInstance();
    static void destroyInstance();

    void grantPermission();
    bool setNotification(bool on) { return setNotifications(on); }
    bool setNotifications(bool on);
    bool getNotification();
    bool getNotifications() { return getNotification(); }
    void scheduleNotification(const std::string& message, const std::string& identifier, int minutes, int seconds,
                              bool flag, int number);
    void cancelNotification(const std::string& identifier);
    bool isNotificationScheduled(const std::string& identifier);
    void cancelAllNotifications();
    std::string getScheduledNotifications();

    bool isEnabled() const { return enabled_; }
    bool hasPermission() const { return permission_; }

private:
    friend class SingleInstance<NotificationManager>;
    NotificationManager();
    void storeEnabled();

    bool permission_ = false;
    bool enabled_ = true;
};
