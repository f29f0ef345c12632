#pragma once
#include <optional>
#include <string>

namespace engine {

// Crash-safe file writes: the content goes to a temporary file beside the target, is flushed to
// disk, then renamed over the target (and the folder entry flushed). A process killed at any
// moment leaves either the old or the new content, never a mix.
class AtomicFile {
public:
    // false (and error filled) when the file could not be written; the old content stays.
    static bool Write(const std::string& path, const std::string& content, std::string* error = nullptr);
    static std::optional<std::string> Read(const std::string& path);
    static bool EnsureDirectory(const std::string& dir, std::string* error = nullptr);
};

}  // namespace engine
