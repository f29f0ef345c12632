/*
 * Fetches key/value text over HTTP, holds it until activation and serves it over the defaults.
 * Values move from an answer into fetched_, then on ActivateAsync into activated_, which is also
 * written to disk and read back by the constructor. Callbacks pass from fetchWaiters_ to queued_
 * when a fetch finishes and run only in Poll. A fetch that misses its deadline is reported as
 * pending but stays in flight, so a late answer can still be kept.
 */
#include "engine/config/RemoteConfig.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include <thread>

#include "engine/Engine.h"
#include "engine/config/Settings.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"

namespace engine {
namespace fs = std::filesystem;

const char* ToString(LastFetchStatus s) {
    switch (s) {
        case LastFetchStatus::NoFetchYet: return "no fetch yet";
        case LastFetchStatus::Success: return "success";
        case LastFetchStatus::Failure: return "failure";
        case LastFetchStatus::Pending: return "pending";
    }
    return "";
}

namespace {
// Writing a value out recurses once per level: a hostile answer must not exhaust the stack.
constexpr size_t kMaxInlineDepth = 64;

// Walks the tree with its own stack, as recursion here would meet the very problem it guards
// against. A plain value has depth 1 and [[1]] has depth 3. The walk stops at the first level past
// kMaxInlineDepth, so a larger result only means "too deep".
size_t NestingDepth(const nlohmann::json& root) {
    size_t deepest = 0;
    std::vector<std::pair<const nlohmann::json*, size_t>> stack{{&root, 1}};
    while (!stack.empty()) {
        auto [v, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        if (deepest > kMaxInlineDepth) break;
        if (v->is_structured())
            for (auto& child : *v) stack.push_back({&child, depth + 1});
    }
    return deepest;
}
}  // namespace

const std::vector<std::pair<std::string, std::string>>& RemoteConfig::DocumentFiles() {
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"Level.json", "Level"},         {"LevelChallenge.json", "LevelChallenge"},
        {"Item.json", "Item"},           {"LuckyWheel.json", "LuckyWheel"},
        {"AdsConfig.json", "AdsConfig"}, {"LevelUpgradeTutorial.txt", "LevelUpgradeTutorial"},
    };
    return files;
}

RemoteConfig::RemoteConfig(RemoteConfigOptions options) : options_(std::move(options)) {
    // Written as a negation so that NaN, like zero and negative values, falls back to 5.
    if (!(options_.timeoutSeconds > 0)) options_.timeoutSeconds = 5;
    LoadPersisted();
}

RemoteConfig::~RemoteConfig() = default;

RemoteConfig& RemoteConfig::Install(Engine& engine, RemoteConfigOptions options) {
    if (!options.transport) options.transport = engine.GetServiceShared<HttpTransport>();
    auto rc = std::make_shared<RemoteConfig>(std::move(options));
    engine.SetService<RemoteConfig>(rc);
    // The engine shares one object as both service and system; the system role is what makes Poll
    // run every frame.
    engine.AddSystem(Phase::Input, rc);
    return *rc;
}

RemoteConfigOptions RemoteConfig::OptionsFrom(const Settings& settings, const std::string& dataDir) {
    RemoteConfigOptions o;
    o.url = settings.remoteConfigUrl;
    o.timeoutSeconds = settings.remoteConfigTimeoutSeconds;
    o.dataDir = dataDir;
    return o;
}

RemoteConfig& RemoteConfig::Of(Engine& engine) {
    if (auto* rc = engine.GetService<RemoteConfig>()) return *rc;
    return Install(engine, OptionsFrom(Settings::Current(), engine.dataDir()));
}

void RemoteConfig::LoadPersisted() {
    if (options_.dataDir.empty()) return;
    std::string path = (fs::path(options_.dataDir) / kFileName).string();
    // The data folder has one writer, its owner: a temporary there is a killed save's.
    AtomicFile::RemoveStaleTemporaries(path);
    std::string why;
    auto text = AtomicFile::Read(path, kMaxKeptBytes, &why);
    if (!text) {
        if (!why.empty()) Log::Errorf("remote configuration: {}; the values activated earlier are not used", why);
        return;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("activated") || !doc["activated"].is_object()) {
        Log::Errorf("remote configuration: {} cannot be read; the values activated earlier are lost", path);
        return;
    }
    for (auto& [k, v] : doc["activated"].items())
        if (v.is_string()) activated_[k] = v.get<std::string>();
}

void RemoteConfig::Persist() {
    if (options_.dataDir.empty()) return;
    nlohmann::json doc;
    doc["activated"] = nlohmann::json::object();
    for (auto& [k, v] : activated_) doc["activated"][k] = v;
    std::string err;
    AtomicFile::EnsureDirectory(options_.dataDir);
    std::string path = (fs::path(options_.dataDir) / kFileName).string();
    // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
    // would throw out of the activation.
    if (!AtomicFile::Write(path, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), &err))
        Log::Errorf("remote configuration: activated values cannot be kept: {}", err);
}

void RemoteConfig::SetDefaults(std::map<std::string, std::string> defaults) { defaults_ = std::move(defaults); }

std::vector<std::string> RemoteConfig::Keys() const {
    // The map serves as a sorted set, so a key with both a default and an activated value is
    // listed once.
    std::map<std::string, bool> all;
    for (auto& [k, v] : defaults_) all[k] = true;
    for (auto& [k, v] : activated_) all[k] = true;
    std::vector<std::string> out;
    for (auto& [k, v] : all) out.push_back(k);
    return out;
}

bool RemoteConfig::HasValue(const std::string& key) const { return activated_.count(key) || defaults_.count(key); }

// Presence decides, not content: an activated empty string hides a non-empty default.
std::string RemoteConfig::GetString(const std::string& key) const {
    if (auto it = activated_.find(key); it != activated_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void()> onDone) {
    // Queued before the in-flight check, so a call that joins a running fetch still gets its
    // callback.
    if (onDone) fetchWaiters_.push_back(std::move(onDone));
    if (inFlight_) return;  // the fetch under way answers this one too
    if (cacheExpirationSeconds > 0 && everSucceeded_ &&
        std::chrono::steady_clock::now() - lastSuccess_ < std::chrono::duration<double>(cacheExpirationSeconds)) {
        Finish(LastFetchStatus::Success, {});
        return;
    }
    StartFetch();
}

void RemoteConfig::StartFetch() {
    if (options_.url.empty()) {
        // The usual case on a desktop without settings: not worth a warning.
        Log::Debug("remote configuration: no URL is set; the fetch fails");
        Finish(LastFetchStatus::Failure, {});
        // Set after Finish, which overwrites lastError_; Finish got an empty text so that it logs
        // no warning.
        lastError_ = "no remote configuration URL is set";
        return;
    }
    if (!options_.transport) {
        Finish(LastFetchStatus::Failure, "this build has no way to reach " + options_.url);
        return;
    }
    // The flags and deadline are set before Get, because a transport that answers inside that call
    // would have inFlight_ cleared by Answered and then wrongly raised again.
    inFlight_ = true;
    reportedPending_ = false;
    deadline_ = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(options_.timeoutSeconds));
    // The request outlives the reported deadline: with 5 seconds, callers hear "pending" at 5
    // while the request may run to 5.5.
    HttpRequest request{options_.url, options_.timeoutSeconds + kLateAnswerSeconds, kMaxAnswerBytes};
    std::weak_ptr<RemoteConfig*> self = self_;
    options_.transport->Get(request, [self](HttpResponse response) {
        if (auto alive = self.lock()) (*alive)->Answered(std::move(response));
    });
}

// Nothing is written to values when the body is rejected as a whole; a bad entry costs only its
// own key. For example {"a":"x","b":{"c":1},"d":null} gives a as x, b as the text {"c":1}, and no
// d.
bool RemoteConfig::ReadAnswer(const std::string& body, std::map<std::string, std::string>& values,
                              std::string& error) {
    auto doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the answer is not a JSON object";
        return false;
    }
    for (auto& [k, v] : doc.items()) {
        if (v.is_null()) continue;
        // Must come before dump, which recurses per level; strings need no check.
        if (!v.is_string() && NestingDepth(v) > kMaxInlineDepth) {
            Log::Warningf("remote configuration: \"{}\" is nested too deeply; ignored", k);
            continue;
        }
        std::string text = v.is_string() ? v.get<std::string>() : v.dump();
        // The limit is inclusive: exactly 16777216 bytes still pass.
        if (text.size() > kMaxDocumentBytes) {
            Log::Errorf("remote configuration: \"{}\" is longer than {} bytes; its default is used", k,
                        kMaxDocumentBytes);
            continue;
        }
        values[k] = std::move(text);
    }
    return true;
}

// Takes the transport's result, in time or late. Only a 200 answer with a readable body replaces
// fetched_; after a failure, values fetched earlier and not yet activated stay available.
void RemoteConfig::Answered(HttpResponse response) {
    inFlight_ = false;
    std::map<std::string, std::string> values;
    std::string error = response.error;
    bool ok = response.ok;
    if (ok && response.status != 200) {
        ok = false;
        error = "server answered " + std::to_string(response.status);
    }
    if (ok) ok = ReadAnswer(response.body, values, error);
    if (ok) {
        fetched_ = std::move(values);
        hasFetched_ = true;
    }
    if (reportedPending_) {
        // Answered after its deadline: the values wait for the next activation.
        status_ = ok ? LastFetchStatus::Success : LastFetchStatus::Failure;
        lastError_ = error;
        if (ok) {
            everSucceeded_ = true;
            lastSuccess_ = std::chrono::steady_clock::now();
        }
        // The original waiters were already told "pending". Those left here joined after the
        // deadline, while the request was still running, and this answer is theirs.
        if (!fetchWaiters_.empty()) Finish(status_, lastError_);
    } else {
        Finish(ok ? LastFetchStatus::Success : LastFetchStatus::Failure, error);
    }
}

// Records the outcome and hands the waiters to queued_ without calling them. It leaves inFlight_
// alone, since a pending fetch is still running.
void RemoteConfig::Finish(LastFetchStatus status, const std::string& error) {
    status_ = status;
    lastError_ = error;
    if (status == LastFetchStatus::Success) {
        everSucceeded_ = true;
        lastSuccess_ = std::chrono::steady_clock::now();
    } else if (!error.empty()) {
        Log::Warningf("remote configuration: fetch {}: {}", ToString(status), error);
    }
    auto waiters = std::move(fetchWaiters_);
    fetchWaiters_.clear();
    for (auto& w : waiters) queued_.push_back(std::move(w));
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> onDone) {
    bool changed = false;
    if (hasFetched_) {
        // Compares contents, so activating an identical answer reports false. The whole map is
        // replaced: a key absent from the new answer falls back to its default.
        changed = activated_ != fetched_;
        activated_ = fetched_;
        // Cleared so that a second activation without a new fetch changes nothing and reports
        // false.
        hasFetched_ = false;
        Persist();
    }
    if (onDone) queued_.push_back([onDone = std::move(onDone), changed] { onDone(changed); });
}

void RemoteConfig::Poll() {
    // The transport goes first, so an answer it delivers here clears inFlight_ and wins over a
    // deadline passing in the same call.
    if (inFlight_ && options_.transport) options_.transport->Poll();
    if (inFlight_ && !reportedPending_ && std::chrono::steady_clock::now() >= deadline_) {
        reportedPending_ = true;
        Finish(LastFetchStatus::Pending, "no answer within the time limit");
    }
    // Callbacks may start new operations; those are delivered on a later poll.
    auto run = std::move(queued_);
    queued_.clear();
    for (auto& f : run) f();
}

// A fetch reported as pending still counts as in flight, so this can wait past its deadline. False
// means the time ran out first.
bool RemoteConfig::WaitIdle(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (inFlight_) {
        Poll();
        if (!inFlight_) break;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Delivers what is still queued, such as callbacks of a fetch that failed at once, when the
    // loop never ran.
    Poll();
    return true;
}

}  // namespace engine
