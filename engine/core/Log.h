#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// The platform's error and debug log. Lines go to stderr (unless muted) and to every sink,
// which is how tests read what the game logged.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void Write(LogLevel level, std::string_view text);
    static void Debug(std::string_view t) { Write(LogLevel::Debug, t); }
    static void Info(std::string_view t) { Write(LogLevel::Info, t); }
    static void Warning(std::string_view t) { Write(LogLevel::Warning, t); }
    static void Error(std::string_view t) { Write(LogLevel::Error, t); }
    template <class... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Lines below this level are not printed to stderr (sinks still get them). Debug lines are
    // printed only when asked for: SetConsoleLevel(LogLevel::Debug) (the executables' --verbose)
    // or a non-empty QM_VERBOSE other than "0" in the environment; otherwise the level is Info.
    static void SetConsoleLevel(LogLevel level);
    static bool VerboseFromEnvironment();
    static void SetConsoleEnabled(bool on);
};

// Collects log lines while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    struct Line { LogLevel level; std::string text; };
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view needle) const;
    int Count(std::string_view exact) const;
    void Clear() { lines_.clear(); }
private:
    int id_;
    std::vector<Line> lines_;
};

}  // namespace engine
