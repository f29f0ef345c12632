#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/System.h"

namespace engine {

class Engine;

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };

struct RemoteConfigOptions {
    // An http(s) URL answering a JSON object of key -> string (other JSON values are taken as
    // their compact text). Empty: a fetch fails.
    std::string url;
    // When set, a fetch reads the documents from this folder instead of the network: each file
    // of kDocumentFiles that exists becomes the value of the key named after it.
    std::string documentsDir;
    // A fetch that has not answered by then is reported as pending.
    double timeoutSeconds = 5;
    // Activated values are kept in <dataDir>/remote-config.json, so a later run without network
    // still has them. Empty: kept in memory only.
    std::string dataDir;
};

// The remote-configuration service: defaults, a fetch in the background, activation of the
// fetched values, key listing and reading. Completions are queued and delivered on the main
// thread by Poll (the engine calls it every frame as a system), never inside the call that
// started the operation.
class RemoteConfig : public System {
public:
    static constexpr const char* kFileName = "remote-config.json";
    static const std::vector<std::pair<std::string, std::string>>& DocumentFiles();  // file -> key

    explicit RemoteConfig(RemoteConfigOptions options);
    ~RemoteConfig() override;
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The options of a run: URL and time limit from the settings, activated values kept in
    // dataDir, and the documents folder (the headless runner's --documents) when given.
    static RemoteConfigOptions OptionsFrom(const struct Settings& settings, const std::string& dataDir,
                                           const std::string& documentsDir = {});
    // Registers a new service with the engine, as its RemoteConfig service and as a system.
    static RemoteConfig& Install(Engine& engine, RemoteConfigOptions options);
    // The engine's service; installed from the current Settings on first use when missing.
    static RemoteConfig& Of(Engine& engine);

    void SetDefaults(std::map<std::string, std::string> defaults);
    // Fetches unless a successful fetch of this run is younger than cacheExpirationSeconds
    // (0: always ask). onDone runs once the fetch succeeded, failed or timed out; the outcome is
    // read from lastFetchStatus().
    void FetchAsync(double cacheExpirationSeconds, std::function<void()> onDone);
    // Fetched values replace the activated ones; onDone(true) when that happened.
    void ActivateAsync(std::function<void(bool activated)> onDone);

    LastFetchStatus lastFetchStatus() const { return status_; }
    const std::string& lastFetchError() const { return lastError_; }
    // Defaults and activated values together, sorted by key.
    std::vector<std::string> Keys() const;
    bool HasValue(const std::string& key) const;
    // The activated value, else the default, else empty.
    std::string GetString(const std::string& key) const;
    const std::map<std::string, std::string>& activated() const { return activated_; }

    // Delivers finished operations. Safe to call at any time on the main thread.
    void Poll();
    void Tick(float, float) override { Poll(); }
    // Waits (really) until no fetch is in flight, polling; for tests and tools.
    bool WaitIdle(double seconds);
    bool fetchInFlight() const { return inFlight_ != nullptr; }

private:
    struct Flight {
        std::mutex mutex;
        bool done = false;
        bool ok = false;
        std::map<std::string, std::string> values;
        std::string error;
    };
    void StartFetch();
    void Finish(LastFetchStatus status, const std::string& error);
    void Persist();
    void LoadPersisted();
    static void RunHttp(const std::string& url, double timeoutSeconds, std::shared_ptr<Flight> flight);
    bool ReadDocuments(std::map<std::string, std::string>& values, std::string& error) const;

    RemoteConfigOptions options_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> activated_;
    std::map<std::string, std::string> fetched_;
    bool hasFetched_ = false;
    LastFetchStatus status_ = LastFetchStatus::NoFetchYet;
    std::string lastError_;
    std::chrono::steady_clock::time_point lastSuccess_{};
    bool everSucceeded_ = false;

    std::thread worker_;
    std::shared_ptr<Flight> inFlight_;
    bool reportedPending_ = false;
    std::chrono::steady_clock::time_point deadline_{};
    std::vector<std::function<void()>> fetchWaiters_;
    std::vector<std::function<void()>> queued_;
};

const char* ToString(LastFetchStatus s);

}  // namespace engine
