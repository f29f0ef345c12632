#include "engine/store/KeyValueStore.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace engine {

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) Load();
}

void KeyValueStore::Load() {
    auto text = AtomicFile::Read(path_);
    if (!text) return;  // no store yet
    try {
        auto doc = nlohmann::json::parse(*text);
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        for (auto& [k, v] : doc.items()) {
            if (v.is_string()) values_[k] = v.get<std::string>();
            else Log::Warningf("store {}: value of \"{}\" is not a string, ignored", path_, k);
        }
    } catch (const std::exception& e) {
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
        setAside_ = path_ + ".unreadable-" + std::to_string(stamp);
        std::error_code ec;
        std::filesystem::rename(path_, setAside_, ec);
        if (ec) setAside_.clear();
        Log::Errorf("store {} cannot be read ({}); kept as {} and starting empty", path_, e.what(),
                    setAside_.empty() ? std::string("(could not move it)") : setAside_);
        values_.clear();
    }
}

bool KeyValueStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }
std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}
std::optional<std::string> KeyValueStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}
void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    dirty_ = true;
}
void KeyValueStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) dirty_ = true;
}
void KeyValueStore::DeleteAll() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

bool KeyValueStore::Flush() {
    if (!dirty_) return true;
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values_) doc[k] = v;
    std::string err;
    std::filesystem::path p(path_);
    if (p.has_parent_path()) AtomicFile::EnsureDirectory(p.parent_path().string());
    if (!AtomicFile::Write(path_, doc.dump(), &err)) {
        if (!reportedWriteFailure_) Log::Errorf("store cannot be saved: {}", err);
        reportedWriteFailure_ = true;
        return false;
    }
    reportedWriteFailure_ = false;
    dirty_ = false;
    ++writes_;
    return true;
}

}  // namespace engine
