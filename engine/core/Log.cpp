/*
 * Sends each log line to stderr, if the console is on and the level is high enough, and then to
 * every registered sink whatever its level. The sinks and console settings share one state object,
 * built on first use so that logging also works during static initialisation. LogCapture is such a
 * sink: it registers on construction, stores copies and unregisters on destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace engine {
namespace {
struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    LogLevel consoleLevel = Log::VerboseFromEnvironment() ? LogLevel::Debug : LogLevel::Info;
    bool console = true;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* Tag(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    if (s.console && level >= s.consoleLevel) {
        // A string_view need not end in a null, so its length goes in as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", Tag(level), static_cast<int>(text.size()), text.data());
    }
    // Copy: a sink may remove itself while it runs.
    auto sinks = s.sinks;
    // The map is ordered by id, so sinks run in the order they were added.
    for (auto& [id, sink] : sinks) sink(level, text);
}
int Log::AddSink(Sink sink) {
    auto& s = State();
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}
void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void Log::SetConsoleEnabled(bool on) { State().console = on; }
bool Log::VerboseFromEnvironment() {
    const char* v = std::getenv("QM_VERBOSE");
    return v && *v && std::strcmp(v, "0") != 0;
}

LogCapture::LogCapture() {
    // The view is only good during the call, so the text is copied. The lambda holds this, which
    // is why the destructor must remove the sink.
    id_ = Log::AddSink([this](LogLevel l, std::string_view t) { lines_.push_back({l, std::string(t)}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }
bool LogCapture::Contains(std::string_view needle) const {
    for (auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(std::string_view exact) const {
    int n = 0;
    for (auto& l : lines_) n += l.text == exact;
    return n;
}

}  // namespace engine
