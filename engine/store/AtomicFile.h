#pragma once
#include <cstddef>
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
    // The whole content of a regular file of at most maxBytes. nullopt with error left empty:
    // there is no such file. nullopt with error set: something is there but it is not read,
    // and error says what and why (not a regular file, such as a FIFO, a device or a folder;
    // larger than maxBytes; unreadable). Never blocks on a FIFO, never reads past maxBytes.
    static std::optional<std::string> Read(const std::string& path, size_t maxBytes, std::string* error);
    // false (and error filled with the folder and the reason) when dir is not a folder and
    // cannot be made one. Never throws.
    static bool EnsureDirectory(const std::string& dir, std::string* error = nullptr);
    // Removes the temporaries Write leaves beside path when its process is killed mid-write
    // (path.tmp.<pid>). Only for a file whose one writer is this process: a temporary of a
    // live writer would go too. Returns how many were removed.
    static int RemoveStaleTemporaries(const std::string& path);
};

}  // namespace engine
