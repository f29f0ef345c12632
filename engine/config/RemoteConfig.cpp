#include "engine/config/RemoteConfig.h"

#ifdef QM_HAVE_HTTPLIB
#include <httplib.h>
#endif

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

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

[[maybe_unused]] size_t NestingDepth(const nlohmann::json& root) {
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
    if (!(options_.timeoutSeconds > 0)) options_.timeoutSeconds = 5;
    LoadPersisted();
}

RemoteConfig::~RemoteConfig() {
    if (worker_.joinable()) worker_.join();
}

RemoteConfig& RemoteConfig::Install(Engine& engine, RemoteConfigOptions options) {
    auto rc = std::make_shared<RemoteConfig>(std::move(options));
    engine.SetService<RemoteConfig>(rc);
    engine.AddSystem(Phase::Input, rc);
    return *rc;
}

RemoteConfigOptions RemoteConfig::OptionsFrom(const Settings& settings, const std::string& dataDir,
                                              const std::string& documentsDir) {
    RemoteConfigOptions o;
    o.url = settings.remoteConfigUrl;
    o.timeoutSeconds = settings.remoteConfigTimeoutSeconds;
    o.dataDir = dataDir;
    o.documentsDir = documentsDir;
    return o;
}

RemoteConfig& RemoteConfig::Of(Engine& engine) {
    if (auto* rc = engine.GetService<RemoteConfig>()) return *rc;
    return Install(engine, OptionsFrom(Settings::Current(), engine.dataDir()));
}

void RemoteConfig::LoadPersisted() {
    if (options_.dataDir.empty()) return;
    std::string path = (fs::path(options_.dataDir) / kFileName).string();
    auto text = AtomicFile::Read(path);
    if (!text) return;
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
    if (!AtomicFile::Write(path, doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), &err))
        Log::Errorf("remote configuration: activated values cannot be kept: {}", err);
}

void RemoteConfig::SetDefaults(std::map<std::string, std::string> defaults) { defaults_ = std::move(defaults); }

std::vector<std::string> RemoteConfig::Keys() const {
    std::map<std::string, bool> all;
    for (auto& [k, v] : defaults_) all[k] = true;
    for (auto& [k, v] : activated_) all[k] = true;
    std::vector<std::string> out;
    for (auto& [k, v] : all) out.push_back(k);
    return out;
}

bool RemoteConfig::HasValue(const std::string& key) const { return activated_.count(key) || defaults_.count(key); }

std::string RemoteConfig::GetString(const std::string& key) const {
    if (auto it = activated_.find(key); it != activated_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void()> onDone) {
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
    if (!options_.documentsDir.empty()) {
        std::map<std::string, std::string> values;
        std::string error;
        if (ReadDocuments(values, error)) {
            fetched_ = std::move(values);
            hasFetched_ = true;
            Finish(LastFetchStatus::Success, {});
        } else {
            Finish(LastFetchStatus::Failure, error);
        }
        return;
    }
    if (options_.url.empty()) {
        // The usual case on a desktop without settings: not worth a warning.
        Log::Debug("remote configuration: no URL is set; the fetch fails");
        Finish(LastFetchStatus::Failure, {});
        lastError_ = "no remote configuration URL is set";
        return;
    }
#ifndef QM_HAVE_HTTPLIB
    // A build without the HTTP library (the headless runner in WebAssembly) has no network.
    Finish(LastFetchStatus::Failure, "this build has no HTTP client");
    return;
#endif
    if (worker_.joinable()) worker_.join();  // an earlier fetch that outlived its deadline
    inFlight_ = std::make_shared<Flight>();
    reportedPending_ = false;
    deadline_ = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(options_.timeoutSeconds));
    worker_ = std::thread(RunHttp, options_.url, options_.timeoutSeconds, inFlight_);
}

bool RemoteConfig::ReadDocuments(std::map<std::string, std::string>& values, std::string& error) const {
    std::error_code ec;
    if (!fs::is_directory(options_.documentsDir, ec)) {
        error = "documents folder " + options_.documentsDir + " does not exist";
        return false;
    }
    for (auto& [file, key] : DocumentFiles()) {
        fs::path p = fs::path(options_.documentsDir) / file;
        if (!fs::is_regular_file(p, ec)) continue;
        if (auto text = AtomicFile::Read(p.string())) values[key] = *text;
        else Log::Errorf("remote configuration: {} cannot be read", p.string());
    }
    return true;
}

void RemoteConfig::RunHttp(const std::string& url, double timeoutSeconds, std::shared_ptr<Flight> flight) {
    std::map<std::string, std::string> values;
    std::string error;
    bool ok = false;
#ifdef QM_HAVE_HTTPLIB
    try {
        // scheme://host[:port][/path]
        auto schemeEnd = url.find("://");
        std::string scheme = schemeEnd == std::string::npos ? std::string() : url.substr(0, schemeEnd);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        const bool supported = scheme == "http" || scheme == "https";
#else
        const bool supported = scheme == "http";
#endif
        if (!supported || url.size() <= schemeEnd + 3) {
            error = "not a usable configuration URL: \"" + url + "\"";
        } else {
            auto pathStart = url.find('/', schemeEnd + 3);
            std::string hostPort = url.substr(0, pathStart);
            std::string path = pathStart == std::string::npos ? std::string("/") : url.substr(pathStart);
            httplib::Client cli(hostPort);
            // The network's own limits sit a little past the deadline, so the deadline decides
            // (pending) and the worker still ends soon after.
            auto limit = std::chrono::duration<double>(timeoutSeconds + 0.5);
            auto sec = static_cast<time_t>(limit.count());
            auto usec = static_cast<time_t>((limit.count() - static_cast<double>(sec)) * 1e6);
            cli.set_connection_timeout(sec, usec);
            cli.set_read_timeout(sec, usec);
            cli.set_write_timeout(sec, usec);
            cli.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
            cli.enable_server_certificate_verification(true);
#endif
            auto res = cli.Get(path);
            if (!res) {
                error = "request failed: " + httplib::to_string(res.error());
            } else if (res->status != 200) {
                error = "server answered " + std::to_string(res->status);
            } else {
                auto doc = nlohmann::json::parse(res->body, nullptr, false);
                if (doc.is_discarded() || !doc.is_object()) {
                    error = "the answer is not a JSON object";
                } else {
                    for (auto& [k, v] : doc.items()) {
                        if (v.is_string()) values[k] = v.get<std::string>();
                        else if (v.is_null()) continue;
                        else if (NestingDepth(v) <= kMaxInlineDepth) values[k] = v.dump();
                        else Log::Warningf("remote configuration: \"{}\" is nested too deeply; ignored", k);
                    }
                    ok = true;
                }
            }
        }
    } catch (const std::exception& e) {
        error = std::string("request failed: ") + e.what();
    }
#else
    (void)url;
    (void)timeoutSeconds;
#endif
    std::lock_guard<std::mutex> lock(flight->mutex);
    flight->values = std::move(values);
    flight->error = std::move(error);
    flight->ok = ok;
    flight->done = true;
}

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
        changed = activated_ != fetched_;
        activated_ = fetched_;
        hasFetched_ = false;
        Persist();
    }
    if (onDone) queued_.push_back([onDone = std::move(onDone), changed] { onDone(changed); });
}

void RemoteConfig::Poll() {
    if (inFlight_) {
        bool done;
        {
            std::lock_guard<std::mutex> lock(inFlight_->mutex);
            done = inFlight_->done;
        }
        if (done) {
            auto f = std::move(inFlight_);
            inFlight_.reset();
            if (worker_.joinable()) worker_.join();
            if (f->ok) {
                fetched_ = std::move(f->values);
                hasFetched_ = true;
            }
            if (reportedPending_) {
                // Answered after its deadline: the values wait for the next activation.
                status_ = f->ok ? LastFetchStatus::Success : LastFetchStatus::Failure;
                lastError_ = f->error;
                if (f->ok) {
                    everSucceeded_ = true;
                    lastSuccess_ = std::chrono::steady_clock::now();
                }
                if (!fetchWaiters_.empty()) Finish(status_, lastError_);
            } else {
                Finish(f->ok ? LastFetchStatus::Success : LastFetchStatus::Failure, f->error);
            }
        } else if (!reportedPending_ && std::chrono::steady_clock::now() >= deadline_) {
            reportedPending_ = true;
            Finish(LastFetchStatus::Pending, "no answer within the time limit");
        }
    }
    // Callbacks may start new operations; those are delivered on a later poll.
    auto run = std::move(queued_);
    queued_.clear();
    for (auto& f : run) f();
}

bool RemoteConfig::WaitIdle(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (inFlight_) {
        Poll();
        if (!inFlight_) break;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Poll();
    return true;
}

}  // namespace engine
