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
namespace {

// Appends line whole or not at all. A write may stop short (a full disk, a file size limit):
// the rest is written after it, and when that fails the part already written is cut off
// again, so that the next line never glues onto half an event. error gets the real reason.
bool AppendLine(const std::string& path, const std::string& line, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    off_t start = ::lseek(fd, 0, SEEK_END);
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing could be written";
            if (done > 0 && start >= 0 && ::ftruncate(fd, start) != 0)
                error += std::string(", and the part written cannot be taken back: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return true;
}

}  // namespace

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
        std::string error;
        bool ok = AppendLine(path_, line, error);
        if (!ok && !reportedFailure_) Log::Errorf("analytics: cannot append to {}: {}", path_, error);
        reportedFailure_ = !ok;
    }
    auto copy = listeners_;  // a listener may remove itself
    for (auto& [id, l] : copy) l(e);
}

}  // namespace engine
