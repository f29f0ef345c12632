/*
 * Keeps notification channels and scheduled notifications in memory and mirrors them to a JSON
 * file. The constructor loads the file, and each accepted change writes the whole of it again.
 * With an empty path nothing is read or written. A channel must be registered before a
 * notification can be scheduled on it.
 */
#include "engine/notifications/NotificationService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace engine {

NotificationService::NotificationService(std::string path) : path_(std::move(path)) {
    // The schedule lives in the data folder its one owner writes: a temporary there is a killed save's.
    if (!path_.empty()) AtomicFile::RemoveStaleTemporaries(path_);
    Load();
}

void NotificationService::Load() {
    if (path_.empty()) return;
    std::string why;
    auto text = AtomicFile::Read(path_, kMaxFileBytes, &why);
    if (!text) {
        if (!why.empty()) Log::Errorf("notification schedule: {}; starting empty", why);
        return;
    }
    // Parsing without exceptions: malformed text gives a discarded value, which fails the object
    // test below.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        Log::Warning("notification schedule unreadable; starting empty");
        return;
    }
    try {
        // A missing list counts as empty, but a missing field or wrong type inside an entry
        // throws. The catch then clears both lists, so a half-read schedule is never kept.
        for (auto& c : doc.value("channels", nlohmann::json::array()))
            channels_.push_back({c.at("id"), c.at("name"), c.at("description"), c.at("importance")});
        for (auto& n : doc.value("scheduled", nlohmann::json::array()))
            scheduled_.push_back({n.at("title"), n.at("text"), n.at("smallIcon"), n.at("largeIcon"), n.at("channel"),
                                  DateTime(n.at("fireTimeMs").get<int64_t>())});
    } catch (const std::exception& e) {
        Log::Warningf("notification schedule unreadable ({}); starting empty", e.what());
        channels_.clear();
        scheduled_.clear();
    }
}

void NotificationService::Save() {
    if (path_.empty()) return;
    nlohmann::json doc;
    doc["channels"] = nlohmann::json::array();
    for (auto& c : channels_)
        doc["channels"].push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    // Load reads back only fireTimeMs; the fireTime text plays no part in restoring.
    doc["scheduled"] = nlohmann::json::array();
    for (auto& n : scheduled_)
        doc["scheduled"].push_back({{"title", n.title}, {"text", n.text}, {"smallIcon", n.smallIcon},
                                    {"largeIcon", n.largeIcon}, {"channel", n.channel},
                                    {"fireTime", n.fireTime.ToString()}, {"fireTimeMs", n.fireTime.milliseconds()}});
    std::string err;
    // A failed write is only logged, and the change stays in memory.
    if (!AtomicFile::Write(path_, doc.dump(2), &err)) Log::Errorf("notification schedule not saved: {}", err);
}

void NotificationService::RegisterChannel(const NotificationChannel& channel) {
    // An id already present is overwritten in place, so registering again at each start adds no
    // duplicates.
    for (auto& c : channels_)
        if (c.id == channel.id) {
            c = channel;
            Save();
            return;
        }
    channels_.push_back(channel);
    Save();
}

void NotificationService::CancelAllNotifications() {
    // Channels stay registered.
    scheduled_.clear();
    Save();
}

bool NotificationService::SendNotification(const ScheduledNotification& n) {
    bool known = false;
    for (auto& c : channels_) known = known || c.id == n.channel;
    // Refused before anything is stored, so the file is left untouched.
    if (!known) {
        Log::Warningf("notification on unknown channel \"{}\" dropped", n.channel);
        return false;
    }
    scheduled_.push_back(n);
    Save();
    return true;
}

}  // namespace engine
