#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

class Engine;

struct AnalyticsEvent {
    std::string name;
    std::string parameter;         // empty for an event without a parameter
    std::optional<int32_t> value;  // absent for an event without a parameter
    double time = 0;               // seconds since 1970-01-01 UTC
};

// The analytics service: every event is appended as one JSON line
//   {"name":"level_win","parameter":"level","value":5,"time":1767268800.125}
// to analytics.jsonl in the data directory (parameter and value are null for an event without
// one), and handed to every listener (the headless trace records them this way).
class Analytics {
public:
    using Listener = std::function<void(const AnalyticsEvent&)>;
    using Clock = std::function<double()>;

    // Empty dataDir: events only reach the listeners. clock defaults to the system clock.
    explicit Analytics(const std::string& dataDir, Clock clock = {});

    // The engine's analytics service, made on the engine's data directory when it has none yet.
    static Analytics& Of(Engine& engine);

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameter, int32_t value);

    int AddListener(Listener listener);
    void RemoveListener(int id);

    const std::string& path() const { return path_; }
    static std::string ToJsonLine(const AnalyticsEvent& e);

private:
    void Emit(AnalyticsEvent e);
    std::string path_;
    Clock clock_;
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
    bool reportedFailure_ = false;
};

}  // namespace engine
