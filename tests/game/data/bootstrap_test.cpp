/*
 * Boots an engine whose one object carries Utils and ServicesController, then checks the game data
 * once start-up has ended. Documents travel from the remote configuration into
 * ServicesController::remoteConfigs, where defaults fill the gaps, and from there Utils parses
 * them into its levels, items, wheel and ads settings. A test calls Boot, may then change defaults
 * or add listeners, steps frames with RunToKeys and reads the results after that. The sources
 * range from no URL at all through a folder of documents to a local HTTP server.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "backends/desktop/HttplibTransport.h"
#include "backends/headless/DocumentsTransport.h"
#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/analytics/Analytics.h"
#include "engine/config/RemoteConfig.h"
#include "engine/core/Log.h"
#include "game/data/ConfigDocuments.h"
#include "game/data/LevelDocument.h"
#include "game/data/Utils.h"
#include "game/services/ServicesController.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

fs::path TempDir(const std::string& name) { return testsupport::FreshTempDir("bootstrap", name); }

// A level in the documents' notation, for default and remote "Level" documents.
std::string LevelRecord(int number, int target, const std::string& towers) {
    // The towers argument goes in unquoted, so it must already be JSON: [["1_3","1_4"]] is one
    // tower of two floors, each string a floor of kind_quantity entries.
    return "{\"level\":" + std::to_string(number) + ",\"target\":" + std::to_string(target) +
           ",\"details\":{\"base\":5,\"baseitem\":\"\",\"lock\":\"\",\"hiddenitem\":{\"item\":\"0_0\","
           "\"monsterRequire\":0},\"tower\":" +
           towers + "}}";
}

// Levels 1 and 2, so that with the introductory level in front a level's number equals its index;
// target 3 of the second reads as FindTreasure.
const std::string kDefaultLevels = "[" + LevelRecord(1, 1, R"([["1_3"]])") + "," + LevelRecord(2, 3, R"([["62_50"]])") + "]";
const std::string kDefaultChallenges = "[" + LevelRecord(1, 1, R"([["1_2","1_4"]])") + "]";
// The last item has neither a cost type nor a value and still counts as a record. By category, 110
// and 1205 are weapons and 201 is a skin.
const std::string kDefaultItems = R"([{"itemId":"110","costType":1,"value":500},{"itemId":"201","costType":1,"value":300},{"itemId":"1205"}])";
const std::string kDefaultWheel =
    R"([{"type":0,"value":"100","rate":30},{"type":0,"value":"200","rate":20},{"type":3,"value":"111","rate":10},{"type":0,"value":"50","rate":20},{"type":0,"value":"500","rate":15},{"type":0,"value":"1000","rate":5}])";
const std::string kDefaultAds = R"({"level":3,"time":60,"towerCount":10,"weaponAdsPercent":30,"weaponAdsLevel":4,"weaponAdsCount":3})";
// Not the built-in fallback of 5, so a test sees which one was used.
const std::string kDefaultTutorial = "7";

// The remote configuration of a folder of documents, as the headless runner's --documents.
engine::RemoteConfigOptions Documents(const fs::path& dir) {
    engine::RemoteConfigOptions o;
    o.url = headless::DocumentsTransport::UrlOf(dir.string());
    o.transport = std::make_shared<headless::DocumentsTransport>();
    return o;
}

// An engine whose scene holds Utils (with known default documents) and ServicesController, and
// whose remote configuration is set by the test.
struct Bootstrap : ::testing::Test {
    // Sets up the scene without stepping a frame, so a test can still replace a default document
    // or add a listener afterwards. A test that boots twice has to reset eng first, because the
    // assignment below would otherwise build the second engine while the first is still alive.
    void Boot(engine::RemoteConfigOptions options) {
        engine::EngineOptions o;
        o.device = std::make_shared<headless::HeadlessDevice>();
        eng = std::make_unique<engine::Engine>(o);
        rc = &engine::RemoteConfig::Install(*eng, options);
        auto* go = engine::GameObject::Create("Controllers");
        utils = go->AddComponent<Utils>();
        utils->levelDataStr = kDefaultLevels;
        utils->levelChallengeDataStr = kDefaultChallenges;
        utils->itemDataStr = kDefaultItems;
        utils->luckyWheelRewardDataStr = kDefaultWheel;
        utils->adsConfigStr = kDefaultAds;
        utils->levelUpgradeTutorialStr = kDefaultTutorial;
        services = go->AddComponent<ServicesController>();
    }
    // The first round of frames is enough when the fetch ends quickly. If the flag is still false,
    // WaitIdle gives a fetch in progress time to finish, and a second round lets its completion
    // reach the services. A failed wait gives false without that second round.
    bool RunToKeys() {
        return eng->RunUntil([&] { return services->keysGenerated; }, 1.0f / 60, 30) ||
               (rc->WaitIdle(10) && eng->RunUntil([&] { return services->keysGenerated; }, 1.0f / 60, 30));
    }
    // Runs after the test body's locals are gone, so a test whose engine must go before its server
    // resets eng itself; a second reset on the empty pointer does nothing.
    void TearDown() override { eng.reset(); }

    std::unique_ptr<engine::Engine> eng;
    // These three are plain pointers set by Boot; after eng.reset() they must not be used until
    // the next Boot.
    engine::RemoteConfig* rc = nullptr;
    Utils* utils = nullptr;
    ServicesController* services = nullptr;
};

// Towers as "kind_qty kind_qty|next floor", one string per tower.
std::vector<std::string> Notation(const LevelData& level) {
    std::vector<std::string> out;
    for (auto& t : level.details.towers()) {
        std::string s;
        for (auto& f : t.floors) {
            if (!s.empty()) s += "|";
            std::string floor;
            for (auto& o : f.objects) {
                if (!floor.empty()) floor += " ";
                floor += std::to_string(static_cast<int>(o.type)) + "_" + std::to_string(o.qty);
            }
            s += floor;
        }
        out.push_back(s);
    }
    return out;
}

TEST_F(Bootstrap, FailedFirstFetchRunsOnTheDefaults) {
    engine::LogCapture log;
    Boot({});  // no URL: the fetch fails
    // One frame starts the components and their fetch, yet even a fetch that cannot succeed
    // reports its end in a later frame.
    eng->Step(1.0f / 60);
    EXPECT_FALSE(services->keysGenerated) << "the fetch's completion never runs inside the start-up";
    ASSERT_TRUE(RunToKeys());
    EXPECT_EQ(log.Count("Fetch failed!"), 1);
    EXPECT_EQ(services->remoteConfigs, (std::map<std::string, std::string>{{"AdsConfig", kDefaultAds},
                                                                            {"Item", kDefaultItems},
                                                                            {"Level", kDefaultLevels},
                                                                            {"LevelChallenge", kDefaultChallenges},
                                                                            {"LevelUpgradeTutorial", kDefaultTutorial},
                                                                            {"LuckyWheel", kDefaultWheel}}));
    EXPECT_FALSE(log.Contains("missing")) << "every key has its default: nothing is missing";
    ASSERT_EQ(utils->levelData.size(), 3u) << "the introductory level is put in front";
    EXPECT_EQ(utils->levelData[1].level, 1);
    EXPECT_EQ(utils->levelData[2].target, LevelTarget::FindTreasure);
    EXPECT_EQ(utils->levelChallengeData.size(), 1u);
    ASSERT_EQ(utils->itemData.size(), 3u);
    EXPECT_EQ(utils->itemData[0].value, 500);
    EXPECT_EQ(utils->luckyWheelRewardData.size(), 6u);
    EXPECT_EQ(utils->adsConfig.towerCount, 10);
    EXPECT_EQ(utils->levelUpgradeTutorial, 7);
}

TEST_F(Bootstrap, IntroductoryLevelIsTheSevenTowersOfTheBuiltInDocument) {
    Boot({});
    ASSERT_TRUE(RunToKeys());
    const LevelData& intro = utils->levelData.at(0);
    EXPECT_EQ(intro.level, 0);
    EXPECT_EQ(intro.target, LevelTarget::DefeatGiantBoss);
    // The document has no reward member, so 0 is what a missing one reads as.
    EXPECT_EQ(intro.reward, 0);
    EXPECT_EQ(intro.details.base, 2);
    EXPECT_EQ(intro.details.lock, "0_0");
    EXPECT_EQ(intro.details.hiddenitem.item, "0_0");
    EXPECT_EQ(intro.details.hiddenitem.monsterRequire, 0);
    EXPECT_TRUE(intro.details.baseItems().empty());
    EXPECT_EQ(Notation(intro), (std::vector<std::string>{
                                   "1_1 1_3|52_2|4_7 52_3|1_1",
                                   "2_10|4_8 51_9|4_3 1_2 1_4",
                                   "52_2 2_100|1_32|52_2 52_3|2_40",
                                   "52_2|52_2|52_2|2_10001",
                                   "4_100000 4_5071 1_1|4_20000 2_30000|2_20000 2_40000|2_10000",
                                   "4_1 1_3|1_1 4_1 1_2|4_1 1_5 4_1|4_1 4_1 1_5|4_1 4_1",
                                   "3_999",
                               }));
    // Carried compact, members in the documents' order, without a reward.
    auto doc = nlohmann::ordered_json::parse(Utils::kIntroLevelJson);
    std::vector<std::string> keys, detailKeys;
    for (auto& [k, v] : doc.items()) keys.push_back(k);
    for (auto& [k, v] : doc["details"].items()) detailKeys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "target", "details"}));
    EXPECT_EQ(detailKeys, (std::vector<std::string>{"base", "baseitem", "hiddenitem", "lock", "tower"}));
    // ordered_json keeps members in the order they were read, where plain json would sort them,
    // and dump() without arguments writes no spaces. The round trip therefore matches only a
    // compact constant.
    EXPECT_EQ(doc.dump(), Utils::kIntroLevelJson);
}

TEST_F(Bootstrap, FetchedDocumentsReplaceTheDefaults) {
    auto docs = TempDir("docs");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before Boot.
    std::ofstream(docs / "Level.json") << "[" << LevelRecord(1, 4, R"([["61_10"]])") << "]";
    std::ofstream(docs / "Item.json") << R"([{"itemId":"2012","costType":1,"value":9}])";
    std::ofstream(docs / "LevelUpgradeTutorial.txt") << "8\n";
    auto o = Documents(docs);
    engine::LogCapture log;
    Boot(o);
    ASSERT_TRUE(RunToKeys());
    EXPECT_FALSE(log.Contains("Fetch failed!"));
    // One remote level plus the introductory one: the remote list takes the place of the two
    // defaults and is not merged with them.
    ASSERT_EQ(utils->levelData.size(), 2u);
    EXPECT_EQ(utils->levelData[1].level, 1) << "the first remote level is at index 1";
    EXPECT_EQ(utils->levelData[1].target, LevelTarget::RescueGirl);
    ASSERT_EQ(utils->itemData.size(), 1u);
    EXPECT_EQ(utils->itemData[0].itemId, "2012");
    EXPECT_EQ(utils->levelUpgradeTutorial, 8);
    EXPECT_EQ(utils->luckyWheelRewardData.size(), 6u) << "a document not delivered keeps its default";
    EXPECT_EQ(services->remoteConfigs.size(), 6u);
}

TEST_F(Bootstrap, ValuesActivatedInAnEarlierRunAreUsedWhenTheFetchFails) {
    auto docs = TempDir("earlier-docs");
    auto data = TempDir("earlier-data");
    std::ofstream(docs / "Item.json") << R"([{"itemId":"1107","costType":1,"value":42}])";
    auto first = Documents(docs);
    // The data folder is the one thing the two runs share; activated values are kept there.
    first.dataDir = data.string();
    Boot(first);
    ASSERT_TRUE(RunToKeys());
    eng.reset();

    engine::RemoteConfigOptions later;  // no URL, no documents: the fetch fails
    later.dataDir = data.string();
    // Captured from here on, so the count of 1 belongs to the second run alone.
    engine::LogCapture log;
    Boot(later);
    ASSERT_TRUE(RunToKeys());
    EXPECT_EQ(log.Count("Fetch failed!"), 1);
    ASSERT_EQ(utils->itemData.size(), 1u);
    EXPECT_EQ(utils->itemData[0].itemId, "1107");
    EXPECT_EQ(utils->itemData[0].value, 42);
    EXPECT_EQ(utils->luckyWheelRewardData.size(), 6u);
}

TEST_F(Bootstrap, UnusableDocumentsFallBackToTheirDefaultsNamingTheKey) {
    // Each case spoils one document: blank text, cut-off JSON, the wrong outer type, a list
    // without a usable record, or a word where a number belongs.
    struct Case {
        const char* file;
        const char* text;
        const char* key;
    } cases[] = {
        {"Level.json", "", "Level"},
        {"Level.json", "{\"level\":1}", "Level"},
        {"Level.json", "[]", "Level"},
        {"Level.json", "[1, \"two\", null]", "Level"},
        {"LevelChallenge.json", "[]", "LevelChallenge"},
        {"LevelChallenge.json", "[{\"level\":1,\"target\":1}]", "LevelChallenge"},
        {"LevelChallenge.json", "[{", "LevelChallenge"},
        {"Item.json", "   ", "Item"},
        {"Item.json", "{\"itemId\":\"110\"}", "Item"},
        {"LuckyWheel.json", "[{\"type\":0,\"value\":\"5\",\"rate\":1}]", "LuckyWheel"},
        {"AdsConfig.json", "[]", "AdsConfig"},
        {"AdsConfig.json", "not json", "AdsConfig"},
        {"LevelUpgradeTutorial.txt", "three", "LevelUpgradeTutorial"},
        {"LevelUpgradeTutorial.txt", "", "LevelUpgradeTutorial"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        // The cases share one folder name and count on getting it empty; a file left from the case
        // before would spoil a second document.
        auto docs = TempDir("bad");
        std::ofstream(docs / c.file) << c.text;
        auto o = Documents(docs);
        engine::LogCapture log;
        Boot(o);
        ASSERT_TRUE(RunToKeys()) << "the bootstrap always reaches its end";
        bool named = false;
        // The key is searched with its quotes, so an error about "LevelChallenge" does not pass
        // for one about "Level".
        for (auto& l : log.Lines())
            named |= l.level == engine::LogLevel::Error && l.text.find(std::string("\"") + c.key + "\"") != std::string::npos;
        EXPECT_TRUE(named) << "an error names the key";
        EXPECT_EQ(utils->levelData.size(), 3u);
        EXPECT_EQ(utils->levelChallengeData.size(), 1u);
        EXPECT_EQ(utils->itemData.size(), 3u);
        EXPECT_EQ(utils->luckyWheelRewardData.size(), 6u);
        EXPECT_EQ(utils->adsConfig.time, 60);
        EXPECT_EQ(utils->levelUpgradeTutorial, 7) << "the default document's value";
        eng.reset();
    }
}

TEST_F(Bootstrap, BrokenDefaultDocumentLeavesAnEmptyCatalogueAndStillEnds) {
    engine::LogCapture log;
    Boot({});
    utils->itemDataStr = "oops";
    ASSERT_TRUE(RunToKeys());
    EXPECT_TRUE(utils->itemData.empty());
    EXPECT_TRUE(log.Contains("default document of \"Item\""));
    utils->levelDataStr = "[";
    // Writing to the map stands in for a fetch, since GenerateDatas reads the texts from there.
    // With the default broken as well, no source is left for levels, and the list holds the
    // introductory one alone.
    services->remoteConfigs["Level"] = "{";
    utils->GenerateDatas();  // a second run over broken documents holds the introductory level once
    ASSERT_EQ(utils->levelData.size(), 1u);
    EXPECT_EQ(utils->levelData[0].target, LevelTarget::DefeatGiantBoss);
    utils->levelUpgradeTutorialStr = "x";
    // Here the key is absent, not unreadable, and its default "x" is no number either.
    services->remoteConfigs.erase("LevelUpgradeTutorial");
    utils->GenerateDatas();
    EXPECT_EQ(utils->levelUpgradeTutorial, Utils::kDefaultLevelUpgradeTutorial) << "the built-in number is the last resort";
}

TEST_F(Bootstrap, KeysGeneratedTurnsTrueOnlyAfterEveryListenerReturned) {
    Boot({});
    std::vector<std::string> seen;
    services->OnGeneratedKeys += [&] { seen.push_back(services->keysGenerated ? "true" : "false"); };
    // Placed between the two recorders, so the second entry in seen proves that the throw did not
    // end the round.
    services->OnGeneratedKeys += [&] { throw std::runtime_error("a listener fails"); };
    services->OnGeneratedKeys += [&] { seen.push_back(services->keysGenerated ? "true" : "false"); };
    engine::LogCapture log;
    ASSERT_TRUE(RunToKeys());
    EXPECT_EQ(seen, (std::vector<std::string>{"false", "false"})) << "the others still run, before the flag";
    EXPECT_TRUE(log.Contains("a listener fails"));
    EXPECT_TRUE(services->keysGenerated);
    EXPECT_EQ(utils->levelData.size(), 3u) << "Utils listened from its own start";
}

TEST_F(Bootstrap, CategoryQueryKeepsCatalogueOrder) {
    Boot({});
    ASSERT_TRUE(RunToKeys());
    auto weapons = utils->GetItemDataByCategory(ItemType::Weapon);
    ASSERT_EQ(weapons.size(), 2u);
    EXPECT_EQ(weapons[0].itemId, "110");
    EXPECT_EQ(weapons[1].itemId, "1205");
    EXPECT_EQ(utils->GetItemDataByCategory(ItemType::Skin).size(), 1u);
    // The query reads itemData at call time, so clearing the list shows at once.
    utils->itemData.clear();
    EXPECT_TRUE(utils->GetItemDataByCategory(ItemType::Skin).empty());
}

TEST_F(Bootstrap, TrackEventPassesItsArgumentsToTheAnalyticsService) {
    Boot({});
    auto& analytics = engine::Analytics::Of(*eng);
    std::vector<std::string> seen;
    analytics.AddListener([&](const engine::AnalyticsEvent& e) {
        // A missing value is written as "none", which keeps it apart from a value of 0. The empty
        // parameter of ads_show leaves two slashes side by side.
        seen.push_back(e.name + "/" + e.parameter + "/" + (e.value ? std::to_string(*e.value) : "none"));
    });
    services->TrackEvent("level_win", "level", 5);
    services->TrackEvent("ads_show");
    EXPECT_EQ(seen, (std::vector<std::string>{"level_win/level/5", "ads_show//none"}));
}

// The fetch against a real server: an answer that comes too late is pending, a good one is used.
class SlowServer {
public:
    SlowServer() {
        // The answer takes 1000 ms while the test allows 0.2 s, so the client gives up well before
        // it comes.
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            res.set_content("{}", "application/json");
        });
        server_.Get("/good", [](const httplib::Request&, httplib::Response& res) {
            // Each value is a document's text, so the item list is JSON inside a JSON string and
            // its quotes are escaped.
            res.set_content(R"({"Item":"[{\"itemId\":\"122\",\"costType\":1,\"value\":7}]","LevelUpgradeTutorial":"2"})",
                            "application/json");
        });
        // The system picks a free port, and binding before the thread starts means the number is
        // known before Url is used.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server stops, so it needs its own thread. The loop
        // below holds the constructor until the server runs, so no request comes too early.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowServer() {
        server_.stop();
        // Joined after stop, since the thread's listen call would otherwise not return.
        thread_.join();
    }
    std::string Url(const char* p) const { return "http://127.0.0.1:" + std::to_string(port_) + p; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(Bootstrap, PendingFetchGoesOnWithTheDefaults) {
    SlowServer server;
    engine::RemoteConfigOptions o;
    o.transport = std::make_shared<desktop::HttplibTransport>();
    o.url = server.Url("/slow");
    o.timeoutSeconds = 0.2;
    engine::LogCapture log;
    Boot(o);
    ASSERT_TRUE(RunToKeys());
    EXPECT_EQ(log.Count("Fetch pending!"), 1);
    EXPECT_EQ(utils->itemData.size(), 3u);
    eng.reset();  // never waits for the late answer's worker
}

TEST_F(Bootstrap, SuccessfulFetchIsActivatedBeforeTheKeys) {
    SlowServer server;
    engine::RemoteConfigOptions o;
    o.transport = std::make_shared<desktop::HttplibTransport>();
    o.url = server.Url("/good");
    Boot(o);
    ASSERT_TRUE(RunToKeys());
    // One fetched item instead of the three defaults, and tutorial 2 instead of 7, show that the
    // fetched values were active before Utils parsed.
    ASSERT_EQ(utils->itemData.size(), 1u);
    EXPECT_EQ(utils->itemData[0].itemId, "122");
    EXPECT_EQ(utils->levelUpgradeTutorial, 2);
    EXPECT_EQ(services->remoteConfigs.count("LevelUpgradeTutorial"), 1u);
}

}  // namespace
