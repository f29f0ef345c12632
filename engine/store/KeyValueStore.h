#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The platform's stored settings: string values by key, kept in one JSON file. Changes are
// written by Flush (the engine flushes at the end of every frame that changed something, and at
// quit). What cannot be read is never overwritten and never costs more than itself:
// - a file that is not a regular file of at most kMaxFileBytes, or not a JSON object at all, is
//   moved aside (its name gets ".unreadable-<time>") and the store starts empty;
// - a file of which only some members cannot be read (a value that is not UTF-8, a cut-off
//   end) keeps every member that can: the original is copied aside under the same kind of name
//   and the readable members are written back at once.
// The store's file has one writer, the process owning the data folder, so temporaries of its
// crash-safe writes found at start are left by a killed save and removed.
class KeyValueStore {
public:
    static constexpr size_t kMaxFileBytes = size_t(4) << 20;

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
    // Where an unreadable store file (or the copy of a partly readable one) was put at load.
    const std::string& setAsidePath() const { return setAside_; }
    // The members of a partly readable file that could not be read, as found (key or place).
    const std::vector<std::string>& unreadableMembers() const { return unreadable_; }
    size_t writes() const { return writes_; }

private:
    void Load();
    bool Recover(const std::string& text, const std::string& why);
    void SetAside(const std::string& why);
    std::string AsidePath() const;
    std::string path_;
    std::map<std::string, std::string> values_;
    bool dirty_ = false;
    bool reportedWriteFailure_ = false;
    std::string setAside_;
    std::vector<std::string> unreadable_;
    size_t writes_ = 0;
};

}  // namespace engine
