#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/device/DateTime.h"

namespace engine {

struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;
};

struct ScheduledNotification {
    std::string title, text, smallIcon, largeIcon, channel;
    DateTime fireTime;
};

// The phone's local-notification service, simulated: channels and scheduled notifications are kept
// in one file under the data directory (crash-safe), so the schedule can be inspected after a run.
// A schedule file that is not a regular file of at most kMaxFileBytes, or not readable, is
// logged and the service starts empty; the next save replaces it.
class NotificationService {
public:
    static constexpr size_t kMaxFileBytes = size_t(1) << 20;
    explicit NotificationService(std::string path = {});
    void RegisterChannel(const NotificationChannel& channel);
    void CancelAllNotifications();
    // false when the channel was never registered (the notification is dropped, as a phone would).
    bool SendNotification(const ScheduledNotification& n);
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
    const std::vector<NotificationChannel>& channels() const { return channels_; }

private:
    void Load();
    void Save();
    std::string path_;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
};

}  // namespace engine
