#include "engine/analytics/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace engine {

Analytics::Analytics(const std::string& dataDir, Clock clock) : clock_(std::move(clock)) {
    if (!dataDir.empty()) path_ = (std::filesystem::path(dataDir) / "analytics.jsonl").string();
    if (!clock_)
        clock_ = [] {
            using namespace std::chrono;
            return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
        };
}

Analytics& Analytics::Of(Engine& engine) {
    if (auto* a = engine.GetService<Analytics>()) return *a;
    auto made = std::make_shared<Analytics>(engine.dataDir());
    Analytics* raw = made.get();
    engine.SetService<Analytics>(std::move(made));
    return *raw;
}

void Analytics::LogEvent(const std::string& name) { Emit({name, {}, std::nullopt, clock_()}); }

void Analytics::LogEvent(const std::string& name, const std::string& parameter, int32_t value) {
    Emit({name, parameter, value, clock_()});
}

int Analytics::AddListener(Listener listener) {
    listeners_[nextId_] = std::move(listener);
    return nextId_++;
}

void Analytics::RemoveListener(int id) { listeners_.erase(id); }

std::string Analytics::ToJsonLine(const AnalyticsEvent& e) {
    nlohmann::ordered_json j;
    j["name"] = e.name;
    j["parameter"] = e.value ? nlohmann::ordered_json(e.parameter) : nlohmann::ordered_json(nullptr);
    j["value"] = e.value ? nlohmann::ordered_json(*e.value) : nlohmann::ordered_json(nullptr);
    j["time"] = e.time;
    // Names come from code, but a stray byte must not cost the event.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void Analytics::Emit(AnalyticsEvent e) {
    if (!path_.empty()) {
        std::string line = ToJsonLine(e);
        std::filesystem::path p(path_);
        AtomicFile::EnsureDirectory(p.parent_path().string());
        // One append of the whole line: a killed process leaves whole lines behind.
        int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        bool ok = fd >= 0;
        if (ok) {
            ssize_t n;
            do n = ::write(fd, line.data(), line.size());
            while (n < 0 && errno == EINTR);
            ok = n == static_cast<ssize_t>(line.size());
            ::close(fd);
        }
        if (!ok && !reportedFailure_) Log::Errorf("analytics: cannot append to {}: {}", path_, std::strerror(errno));
        reportedFailure_ = !ok;
    }
    auto copy = listeners_;  // a listener may remove itself
    for (auto& [id, l] : copy) l(e);
}

}  // namespace engine
