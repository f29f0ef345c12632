/*
 * Keeps string pairs in memory and saves them as one JSON object. The constructor loads the file;
 * setters and deletions change only values_ and dirty_, and nothing more reaches the disk until
 * Flush. When the file does not parse as a whole, Recover scans it member by member, copies the
 * original aside and saves what was readable; if that yields nothing, SetAside tries to move the
 * file away and the store starts empty. The scanning helpers only find where members begin and
 * end, and leave judging their text to the JSON parser.
 */
#include "engine/store/KeyValueStore.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace engine {
namespace {

using nlohmann::json;

// --- scanning a damaged file member by member

size_t SkipSpace(std::string_view t, size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

// The end (one past the closing quote) of the string starting at i, or npos when it never ends.
size_t StringEnd(std::string_view t, size_t i) {
    for (++i; i < t.size(); ++i) {
        // Steps over the escaped character, so the quote in "a\"b" does not end the string. A
        // backslash as the last character runs past the end and gives npos.
        if (t[i] == '\\') ++i;
        else if (t[i] == '"') return i + 1;
    }
    return std::string_view::npos;
}

// The end of the value starting at i (string, object, array or scalar), or npos.
size_t ValueEnd(std::string_view t, size_t i) {
    if (i >= t.size()) return std::string_view::npos;
    if (t[i] == '"') return StringEnd(t, i);
    if (t[i] == '{' || t[i] == '[') {
        // Counts braces and brackets alike without pairing their kinds; a mismatch is left for the
        // parser to reject. In {"a":[1]} the depth goes 1, 2, 1, 0 and the result is 9.
        int depth = 0;
        for (; i < t.size(); ++i) {
            if (t[i] == '"') {
                i = StringEnd(t, i);
                if (i == std::string_view::npos) return i;
                // StringEnd is already one past the quote and the loop adds one more, so without
                // this step the character after the string would be skipped.
                --i;
            } else if (t[i] == '{' || t[i] == '[') ++depth;
            else if ((t[i] == '}' || t[i] == ']') && --depth == 0) return i + 1;
        }
        return std::string_view::npos;
    }
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ' ' && t[i] != '\n' && t[i] != '\r' && t[i] != '\t') ++i;
    // A scalar ends before a comma, closing brace or white space. If nothing was consumed this
    // equals the start, which ScanMembers treats as a break.
    return i;
}

// The views point into the scanned text, which must outlive them. The key still has its quotes,
// and offset is the byte where it starts.
struct RawMember {
    std::string_view key, value;
    size_t offset;
};

// The members of a top-level object as raw text, so that a member that does not parse costs
// only itself. broken is set when the object's own structure breaks off; the members before
// the break are returned.
std::vector<RawMember> ScanMembers(std::string_view t, bool& broken, size_t& brokenAt) {
    std::vector<RawMember> out;
    // Assumed broken until a closing brace is found, so the early returns need not set it.
    broken = true;
    size_t i = SkipSpace(t, 0);
    if (i >= t.size() || t[i] != '{') {
        brokenAt = i;
        return out;
    }
    i = SkipSpace(t, i + 1);
    if (i < t.size() && t[i] == '}') {
        broken = false;
        return out;
    }
    for (;;) {
        // Marks the start of the member being tried, so a break inside it is reported from its
        // first byte. In {"a":"1","b":"2 member a is returned and brokenAt is 9, the opening quote
        // of b.
        brokenAt = i;
        if (i >= t.size() || t[i] != '"') return out;
        size_t keyEnd = StringEnd(t, i);
        if (keyEnd == std::string_view::npos) return out;
        size_t colon = SkipSpace(t, keyEnd);
        if (colon >= t.size() || t[colon] != ':') return out;
        size_t v = SkipSpace(t, colon + 1);
        size_t vEnd = ValueEnd(t, v);
        if (vEnd == std::string_view::npos || vEnd == v) return out;
        out.push_back({t.substr(i, keyEnd - i), t.substr(v, vEnd - v), i});
        i = SkipSpace(t, vEnd);
        brokenAt = i;
        if (i < t.size() && t[i] == '}') {
            // Anything but white space after the closing brace also counts as damage.
            broken = SkipSpace(t, i + 1) != t.size();
            return out;
        }
        if (i >= t.size() || t[i] != ',') return out;
        i = SkipSpace(t, i + 1);
    }
}

// Text from the file made fit for a log line: stray bytes shown as '?', cut at most.
std::string Describe(std::string_view raw, size_t most = 40) {
    std::string s;
    for (unsigned char c : raw.substr(0, most)) s += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    return s;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
    // An empty path makes a store that lives in memory only: nothing is loaded, and Flush just
    // clears dirty_.
    if (path_.empty()) return;
    AtomicFile::RemoveStaleTemporaries(path_);
    Load();
}

std::string KeyValueStore::AsidePath() const {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    std::string p = path_ + ".unreadable-" + std::to_string(stamp);
    std::error_code ec;
    // Tries names until one is free: with stamp 1000 the endings are -1000, then -1000-2, then
    // -1000-3. symlink_status makes a link count as taken even when its target is missing.
    for (int n = 2; std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found; ++n)
        p = path_ + ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(n);
    return p;
}

void KeyValueStore::SetAside(const std::string& why) {
    setAside_ = AsidePath();
    std::error_code ec;
    std::filesystem::rename(path_, setAside_, ec);
    // An empty setAside_ means no copy was put aside, and the log line below words it that way.
    if (ec) setAside_.clear();
    Log::Errorf("store {} cannot be read ({}); kept as {} and starting empty", path_, why,
                setAside_.empty() ? std::string("(could not move it)") : setAside_);
    values_.clear();
}

void KeyValueStore::Load() {
    std::string why;
    auto text = AtomicFile::Read(path_, kMaxFileBytes, &why);
    if (!text) {
        if (!why.empty()) SetAside(why);
        return;  // else: no store yet
    }
    json doc;
    try {
        doc = json::parse(*text);
    } catch (const std::exception& e) {
        // A false result means that no member was taken into values_, so the file is handled as a
        // whole.
        if (!Recover(*text, e.what())) SetAside(Describe(e.what(), 200));
        return;
    }
    if (!doc.is_object()) {
        SetAside("not a JSON object");
        return;
    }
    for (auto& [k, v] : doc.items()) {
        if (v.is_string()) values_[k] = v.get<std::string>();
        else Log::Warningf("store {}: value of \"{}\" is not a string, ignored", path_, k);
    }
}

// Parses each key and value on its own, so one bad member does not take the others with it. From
// {"a":"1","b":tru,"c":"3"} it keeps a and c and lists b as unreadable. If a key occurs twice, the
// later readable string wins.
bool KeyValueStore::Recover(const std::string& text, const std::string& why) {
    bool broken = false;
    size_t brokenAt = 0;
    auto members = ScanMembers(text, broken, brokenAt);
    std::map<std::string, std::string> kept;
    for (auto& m : members) {
        // With exceptions turned off, text that does not parse comes back as a discarded value,
        // tested below.
        json key = json::parse(m.key, nullptr, false);
        json value = json::parse(m.value, nullptr, false);
        if (key.is_discarded() || !key.is_string()) {
            unreadable_.push_back(fmt::format("the member at byte {} ({})", m.offset, Describe(m.key)));
        } else if (value.is_discarded()) {
            unreadable_.push_back("\"" + key.get<std::string>() + "\"");
        } else if (value.is_string()) {
            kept[key.get<std::string>()] = value.get<std::string>();
        } else {
            Log::Warningf("store {}: value of \"{}\" is not a string, ignored", path_, key.get<std::string>());
        }
    }
    if (broken) unreadable_.push_back(fmt::format("everything from byte {} on", brokenAt));
    if (kept.empty()) {
        unreadable_.clear();
        return false;
    }
    // The original stays whole beside the store before the readable part replaces it, so that
    // at every moment one of the two holds everything.
    std::string aside = AsidePath(), error;
    if (!AtomicFile::Write(aside, text, &error)) {
        Log::Errorf("store {} is partly unreadable and cannot be copied aside ({}); it is left as it is", path_, error);
        unreadable_.clear();
        return false;
    }
    setAside_ = aside;
    values_ = std::move(kept);
    std::string lost;
    for (auto& u : unreadable_) lost += (lost.empty() ? "" : ", ") + u;
    Log::Errorf("store {} is partly unreadable ({}): {} cannot be read and {} members are kept; the original is kept as {}",
                path_, Describe(why, 200), lost, values_.size(), setAside_);
    // Flush does nothing on a clean store, so the flag must be set for the kept members to replace
    // the damaged file now. If that write fails, the flag stays set and a later Flush tries again.
    dirty_ = true;
    Flush();
    return true;
}

bool KeyValueStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }
std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}
// Tells a missing key from a stored empty string, which GetString cannot do when the fallback is
// empty too.
std::optional<std::string> KeyValueStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}
void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    auto it = values_.find(key);
    // Setting the same value again leaves dirty_ alone and so costs no write. A new key is stored
    // even when its value is empty.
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

// Writes the whole map each time, not only the changes. True means nothing is left to save; after
// a failure dirty_ stays set, so the next call tries again.
bool KeyValueStore::Flush() {
    if (!dirty_) return true;
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    json doc = json::object();
    for (auto& [k, v] : values_) doc[k] = v;
    std::string err;
    std::filesystem::path p(path_);
    // The result is not needed here: if the folder is still missing, the write below fails and
    // gives its own reason.
    if (p.has_parent_path()) AtomicFile::EnsureDirectory(p.parent_path().string());
    // A value that is not UTF-8 would stop the whole write: its stray bytes are replaced instead.
    std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    if (!AtomicFile::Write(path_, text, &err)) {
        // Only the first of several failures in a row is logged; a successful write arms the
        // message again.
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
