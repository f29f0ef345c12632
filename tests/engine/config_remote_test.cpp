/*
 * Drives RemoteConfig through fetching, activating and keeping values, against a real HTTP server
 * on the local machine or a folder of documents. A fetch only collects values; GetString goes on
 * giving the defaults or the earlier values until ActivateAsync switches them over. Completions
 * are delivered by Poll, so the helper FetchAndWait starts a fetch and polls until its completion
 * has run. Several tests depend on how the server's delays compare with the fetch deadline, so
 * those numbers must be changed together.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backends/desktop/HttplibTransport.h"
#include "backends/headless/DocumentsTransport.h"
#include "engine/config/RemoteConfig.h"
#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path TempDir(const std::string& name) { return testsupport::FreshTempDir("remote", name); }

// A configuration server on 127.0.0.1 for the length of a test.
class LocalServer {
public:
    // All routes are set before the server starts listening. The constructor returns only once the
    // server is running, so a test's first request cannot arrive too early.
    LocalServer() {
        server_.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // Two shapes on purpose: Item is a string that holds JSON text, while AdsConfig is an
            // object inside the answer.
            res.set_content(R"({"Item":"[{\"itemId\":\"110\"}]","LevelUpgradeTutorial":"7","AdsConfig":{"level":2}})",
                            "application/json");
        });
        server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("{}", "application/json");
        });
        server_.Get("/notjson", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>hello</html>", "text/html");
        });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Must stay well above both the 0.2 s deadline and the 1100 ms limit of the test that
            // uses it, or an answer could pass for a timely pending report.
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            res.set_content(R"({"Item":"late"})", "application/json");
        });
        server_.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            // Well-formed JSON, but 200000 arrays deep, next to an ordinary value that has to
            // survive.
            std::string deep = std::string(200000, '[') + std::string(200000, ']');
            res.set_content("{\"Item\":\"ok\",\"Level\":" + deep + "}", "application/json");
        });
        server_.Get("/late", [](const httplib::Request&, httplib::Response& res) {
            // Later than the 0.2 s deadline of its test, yet soon enough that the request has not
            // been given up.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.set_content(R"({"Item":"late"})", "application/json");
        });
        // The system picks a free port, so test processes running side by side do not collide.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // Stopping makes the listening call return; without it the join would wait forever, and
        // destroying a thread that was not joined ends the program.
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Counted on the server's threads and read on the test's, hence atomic.
    std::atomic<int> hits{0};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

RemoteConfigOptions Options(const std::string& url, const fs::path& dataDir = {}, double timeout = 3) {
    RemoteConfigOptions o;
    o.url = url;
    o.transport = std::make_shared<desktop::HttplibTransport>();
    o.dataDir = dataDir.string();
    o.timeoutSeconds = timeout;
    return o;
}

// Runs a fetch to its end and returns the status the completion saw.
LastFetchStatus FetchAndWait(RemoteConfig& rc, double cacheAge = 0) {
    // Empty until the completion runs, which tells "not called yet" apart from every real status.
    std::optional<LastFetchStatus> seen;
    rc.FetchAsync(cacheAge, [&] { seen = rc.lastFetchStatus(); });
    EXPECT_FALSE(seen) << "a completion never runs inside the call that started it";
    // A limit for a fetch that never completes: the test then fails with NoFetchYet instead of
    // hanging.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!seen && std::chrono::steady_clock::now() < end) {
        rc.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(seen) << "the fetch never completed";
    return seen.value_or(LastFetchStatus::NoFetchYet);
}

TEST(RemoteConfig, SuccessfulFetchIsActivatedOnlyOnRequest) {
    LocalServer server;
    RemoteConfig rc(Options(server.Url("/config")));
    rc.SetDefaults({{"Item", "default items"}, {"Level", "default levels"}});
    EXPECT_EQ(FetchAndWait(rc), LastFetchStatus::Success);
    EXPECT_EQ(rc.GetString("Item"), "default items") << "fetched values wait for activation";

    bool activated = false, called = false;
    rc.ActivateAsync([&](bool a) {
        called = true;
        activated = a;
    });
    // As with a fetch, the completion waits for the next Poll and does not run inside the call.
    EXPECT_FALSE(called);
    rc.Poll();
    ASSERT_TRUE(called);
    EXPECT_TRUE(activated);
    EXPECT_EQ(rc.GetString("Item"), R"([{"itemId":"110"}])");
    EXPECT_EQ(rc.GetString("LevelUpgradeTutorial"), "7");
    EXPECT_EQ(rc.GetString("AdsConfig"), R"({"level":2})") << "a JSON value that is not a string is taken as its text";
    EXPECT_EQ(rc.GetString("Level"), "default levels");
    // The keys are the union of defaults and activated values, in sorted order; Level is there
    // although the server never sent it.
    EXPECT_EQ(rc.Keys(), (std::vector<std::string>{"AdsConfig", "Item", "Level", "LevelUpgradeTutorial"}));
}

TEST(RemoteConfig, FailuresAreReportedAsFailure) {
    LocalServer server;
    struct Case {
        std::string url;
        const char* why;
    } cases[] = {
        {"", "no URL"},
        {server.Url("/error"), "server error"},
        {server.Url("/notjson"), "answer not a JSON object"},
        {"http://127.0.0.1:1/config", "nothing listens"},
        {"ftp://127.0.0.1/config", "not http"},
        {"127.0.0.1/config", "no scheme"},
    };
    for (auto& c : cases) {
        RemoteConfig rc(Options(c.url));
        rc.SetDefaults({{"Item", "d"}});
        EXPECT_EQ(FetchAndWait(rc), LastFetchStatus::Failure) << c.why;
        EXPECT_FALSE(rc.lastFetchError().empty()) << c.why;
        // Starts as true so that the false checked below can only have come from the completion.
        bool activated = true;
        rc.ActivateAsync([&](bool a) { activated = a; });
        rc.Poll();
        EXPECT_FALSE(activated) << c.why << ": nothing fetched, nothing activated";
        EXPECT_EQ(rc.GetString("Item"), "d") << c.why;
    }
}

TEST(RemoteConfig, AValueNestedTooDeeplyIsDroppedNotFatal) {
    LocalServer server;
    RemoteConfig rc(Options(server.Url("/deep")));
    rc.SetDefaults({{"Level", "default levels"}});
    ASSERT_EQ(FetchAndWait(rc), LastFetchStatus::Success);
    // There is no Poll before the values are read: activation switches them within the call, and
    // only the completion is put off.
    rc.ActivateAsync({});
    EXPECT_EQ(rc.GetString("Item"), "ok");
    EXPECT_EQ(rc.GetString("Level"), "default levels");
}

TEST(RemoteConfig, NoAnswerWithinTheTimeLimitIsPending) {
    LocalServer server;
    RemoteConfig rc(Options(server.Url("/slow"), {}, 0.2));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FetchAndWait(rc), LastFetchStatus::Pending);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1100))
        << "pending is reported at the deadline, not when the server finally answers";
    // The request goes on in the background after Pending was reported; this waits up to 5 s for
    // it to end, after which the status may change.
    EXPECT_TRUE(rc.WaitIdle(5));
    // The network gives up a little after the deadline, before the slow server answers.
    EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Failure);
}

TEST(RemoteConfig, AnAnswerAfterThePendingReportWaitsForTheNextActivation) {
    LocalServer server;
    RemoteConfig rc(Options(server.Url("/late"), {}, 0.2));
    rc.SetDefaults({{"Item", "d"}});
    EXPECT_EQ(FetchAndWait(rc), LastFetchStatus::Pending);
    EXPECT_TRUE(rc.WaitIdle(5));
    // The late answer turns the status from Pending to Success, but its values stay aside until
    // the activation below.
    EXPECT_EQ(rc.lastFetchStatus(), LastFetchStatus::Success);
    EXPECT_EQ(rc.GetString("Item"), "d");
    rc.ActivateAsync({});
    EXPECT_EQ(rc.GetString("Item"), "late");
}

TEST(RemoteConfig, ActivatedValuesSurviveARestartWithoutNetwork) {
    auto dir = TempDir("persist");
    {
        // The inner scope ends both the server and the first config, so what the second one knows
        // can only come from the data folder.
        LocalServer server;
        RemoteConfig rc(Options(server.Url("/config"), dir));
        ASSERT_EQ(FetchAndWait(rc), LastFetchStatus::Success);
        rc.ActivateAsync({});
        rc.Poll();
    }
    RemoteConfig later(Options("", dir));
    later.SetDefaults({{"Item", "default"}, {"Level", "default levels"}});
    // A failed fetch must not wipe the values kept from the earlier run. Level was not among them,
    // so its default still applies.
    EXPECT_EQ(FetchAndWait(later), LastFetchStatus::Failure);
    EXPECT_EQ(later.GetString("Item"), R"([{"itemId":"110"}])");
    EXPECT_EQ(later.GetString("LevelUpgradeTutorial"), "7");
    EXPECT_EQ(later.GetString("Level"), "default levels");
}

TEST(RemoteConfig, UnreadableKeptValuesAreLoggedAndIgnored) {
    auto dir = TempDir("brokenkept");
    std::ofstream(dir / RemoteConfig::kFileName) << "{\"activated\": {\"Item\": ";
    // Set up before the config is built, so that a message logged while the constructor loads the
    // kept file is caught as well.
    LogCapture log;
    RemoteConfig rc(Options("", dir));
    rc.SetDefaults({{"Item", "default"}});
    EXPECT_EQ(rc.GetString("Item"), "default");
    EXPECT_TRUE(log.Contains("cannot be read"));
}

TEST(RemoteConfig, CacheAgeZeroAlwaysAsksTheServer) {
    LocalServer server;
    RemoteConfig rc(Options(server.Url("/config")));
    EXPECT_EQ(FetchAndWait(rc, 0), LastFetchStatus::Success);
    EXPECT_EQ(FetchAndWait(rc, 0), LastFetchStatus::Success);
    EXPECT_EQ(server.hits.load(), 2);
    // The last fetch is far younger than 3600 s, so the completion still runs and reports Success,
    // but the hit count stays at 2.
    EXPECT_EQ(FetchAndWait(rc, 3600), LastFetchStatus::Success);
    EXPECT_EQ(server.hits.load(), 2) << "a fresh enough fetch is reused";
}

TEST(RemoteConfig, DocumentsFolderFeedsTheFetchedValues) {
    auto docs = TempDir("docs");
    std::ofstream(docs / "Item.json") << "[{\"itemId\":\"120\"}]";
    std::ofstream(docs / "LevelUpgradeTutorial.txt") << "9";
    std::ofstream(docs / "Unrelated.json") << "ignored";
    RemoteConfigOptions o;
    o.url = headless::DocumentsTransport::UrlOf(docs.string());
    o.transport = std::make_shared<headless::DocumentsTransport>();
    RemoteConfig rc(o);
    rc.SetDefaults({{"Item", "d"}, {"Level", "dl"}});
    ASSERT_EQ(FetchAndWait(rc), LastFetchStatus::Success);
    rc.ActivateAsync({});
    rc.Poll();
    EXPECT_EQ(rc.GetString("Item"), "[{\"itemId\":\"120\"}]");
    EXPECT_EQ(rc.GetString("LevelUpgradeTutorial"), "9");
    EXPECT_EQ(rc.GetString("Level"), "dl") << "a missing file keeps the default";
    // Unrelated.json is left out despite its extension, and LevelUpgradeTutorial.txt is taken
    // although no default names it, so neither the extension nor the defaults decide what is
    // picked up.
    EXPECT_EQ(rc.Keys(), (std::vector<std::string>{"Item", "Level", "LevelUpgradeTutorial"}));

    o.url = headless::DocumentsTransport::UrlOf((docs / "missing").string());
    RemoteConfig none(o);
    // A folder that does not exist is a failed fetch, unlike a single missing file, which only
    // leaves its default in place.
    EXPECT_EQ(FetchAndWait(none), LastFetchStatus::Failure);
}

}  // namespace
