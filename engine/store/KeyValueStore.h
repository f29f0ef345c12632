#pragma once
#include <map>
#include <optional>
#include <string>

namespace engine {

// The platform's stored settings: string values by key, kept in one JSON file. Changes are
// written by Flush (the engine flushes at the end of every frame that changed something, and at
// quit). A store file that cannot be read is moved aside (its name gets ".unreadable-<time>")
// and reported; it is never overwritten.
class KeyValueStore {
public:
    // Empty path: in memory only.
    explicit KeyValueStore(std::string path = {});
    bool HasKey(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;
    std::optional<std::string> Find(const std::string& key) const;
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();
    bool Dirty() const { return dirty_; }
    // Writes pending changes; false when the file could not be written (values stay in memory
    // and the next Flush tries again).
    bool Flush();
    const std::string& path() const { return path_; }
    // Where an unreadable store file was moved, if that happened at load.
    const std::string& setAsidePath() const { return setAside_; }
    size_t writes() const { return writes_; }

private:
    void Load();
    std::string path_;
    std::map<std::string, std::string> values_;
    bool dirty_ = false;
    bool reportedWriteFailure_ = false;
    std::string setAside_;
    size_t writes_ = 0;
};

}  // namespace engine
