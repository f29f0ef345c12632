#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/System.h"
#include "engine/net/HttpTransport.h"

namespace engine {

class Engine;

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };

struct RemoteConfigOptions {
    // A URL the transport reaches, answering a JSON object of key -> string (other JSON values
    // are taken as their compact text). Empty: a fetch fails.
    std::string url;
    // How the URL is reached. Null: the engine's HttpTransport service when Install finds one;
    // without any, a fetch fails.
    std::shared_ptr<HttpTransport> transport;
    // A fetch that has not answered by then is reported as pending; the request itself ends
    // kLateAnswerSeconds later, whatever the server does.
    double timeoutSeconds = 5;
    // Activated values are kept in <dataDir>/remote-config.json, so a later run without network
    // still has them. Empty: kept in memory only.
    std::string dataDir;
};

// The remote-configuration service: defaults, a fetch through an HttpTransport, activation of
// the fetched values, key listing and reading. Completions are queued and delivered on the main
// thread by Poll (the engine calls it every frame as a system), never inside the call that
// started the operation. An answer longer than kMaxAnswerBytes fails the fetch; a value longer
// than kMaxDocumentBytes is left out (its default stays), as is one nested too deeply.
class RemoteConfig : public System {
public:
    static constexpr const char* kFileName = "remote-config.json";
    static constexpr size_t kMaxDocumentBytes = size_t(16) << 20;
    static constexpr size_t kMaxAnswerBytes = size_t(64) << 20;
    // The kept values of kFileName, escaped as JSON strings: twice the answer is ample.
    static constexpr size_t kMaxKeptBytes = 2 * kMaxAnswerBytes;
    static constexpr double kLateAnswerSeconds = 0.5;
    // The documents a folder of fetched values holds (the headless runner's --documents).
    static const std::vector<std::pair<std::string, std::string>>& DocumentFiles();  // file -> key

    explicit RemoteConfig(RemoteConfigOptions options);
    ~RemoteConfig() override;
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The options of a run: URL and time limit from the settings, activated values kept in
    // dataDir.
    static RemoteConfigOptions OptionsFrom(const struct Settings& settings, const std::string& dataDir);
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
    bool fetchInFlight() const { return inFlight_; }

    // The values of an answer: a JSON object of key -> string (other values as their text).
    // False with error set when the answer is not such an object.
    static bool ReadAnswer(const std::string& body, std::map<std::string, std::string>& values, std::string& error);

private:
    void StartFetch();
    void Answered(HttpResponse response);
    void Finish(LastFetchStatus status, const std::string& error);
    void Persist();
    void LoadPersisted();

    RemoteConfigOptions options_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> activated_;
    std::map<std::string, std::string> fetched_;
    bool hasFetched_ = false;
    LastFetchStatus status_ = LastFetchStatus::NoFetchYet;
    std::string lastError_;
    std::chrono::steady_clock::time_point lastSuccess_{};
    bool everSucceeded_ = false;

    bool inFlight_ = false;
    // Completions hold this weakly: a transport may outlive the service.
    std::shared_ptr<RemoteConfig*> self_ = std::make_shared<RemoteConfig*>(this);
    bool reportedPending_ = false;
    std::chrono::steady_clock::time_point deadline_{};
    std::vector<std::function<void()>> fetchWaiters_;
    std::vector<std::function<void()>> queued_;
};

const char* ToString(LastFetchStatus s);

}  // namespace engine
