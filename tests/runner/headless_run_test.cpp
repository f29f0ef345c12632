#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/AutoplayBot.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/RunnerOptions.h"
#include "engine/device/DateTime.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path TempDir(const std::string& name) { return testsupport::FreshTempDir("headless", name); }

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str(), nullptr, false);
}

std::vector<json> ReadLines(const fs::path& p) {
    std::vector<json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

// The real game, splash to the end of one level, played by the bot: what it leaves in the data
// folder and the trace.
struct HeadlessRun : ::testing::Test {
    fs::path dir;
    void Run(std::vector<std::string> args) {
        dir = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        runner::InstallAutoplay();
        for (std::string a : {"--headless", "--autoplay", "--seed", "3"}) args.push_back(a);
        args.insert(args.end(), {"--data-dir", (dir / "data").string(), "--trace", (dir / "trace.jsonl").string()});
        auto parsed = runner::ParseRunnerOptions(args);
        ASSERT_EQ(parsed.error, "");
        ASSERT_EQ(runner::RunHeadless(parsed.options, nullptr), 0);  // no network: the default documents
    }
};

TEST_F(HeadlessRun, LeavesThreeEveningRemindersWithTheLanguageFilesTexts) {
    Run({"--levels", "1"});
    json schedule = ReadJson(dir / "data" / "notifications.json");
    ASSERT_TRUE(schedule.is_object()) << "no notification schedule under the data folder";
    ASSERT_EQ(schedule["channels"].size(), 1u);
    EXPECT_EQ(schedule["channels"][0]["id"], "channel_id");
    const json& list = schedule["scheduled"];
    ASSERT_EQ(list.size(), 3u) << "start, background and quit each replace the schedule: " << list.dump();
    std::set<std::string> titles;
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].dump());
        engine::DateTime fire(list[i]["fireTimeMs"].get<int64_t>());
        EXPECT_EQ(fire.Hour(), 19);
        EXPECT_EQ(fire.Minute(), 30);
        if (i > 0) {
            engine::DateTime before(list[i - 1]["fireTimeMs"].get<int64_t>());
            EXPECT_EQ(fire.milliseconds() - before.milliseconds(), 86400000) << "one a day";
        }
        const std::string title = list[i]["title"];
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(title.find("NOTIFY_"), std::string::npos) << "a key, not a text";
        EXPECT_FALSE(list[i]["text"].get<std::string>().empty());
        titles.insert(title);
    }
    EXPECT_EQ(titles.size(), 3u) << "three different reminders";
}

TEST_F(HeadlessRun, TraceRecordsEverySaveUpToTheProfileLeftBehind) {
    Run({"--levels", "2"});  // the introduction, lost by design, then level 1
    std::vector<json> saves;
    for (const json& line : ReadLines(dir / "trace.jsonl"))
        if (line["type"] == "save") saves.push_back(line);
    ASSERT_GE(saves.size(), 2u) << "at least the new profile and the quit";
    json store = ReadJson(dir / "data" / "prefs.json");
    ASSERT_TRUE(store.is_object());
    json profile = json::parse(store["PlayerData"].get<std::string>());
    EXPECT_EQ(saves.back()["gold"], profile["gold"]) << "the last save is what the store holds";
    EXPECT_EQ(saves.back()["level"], profile["level"]);
}

TEST_F(HeadlessRun, AWonChallengePaysItsRewardAndLeavesTheMainLevel) {
    // The default challenges served with a reward no normal level's payment can add up to, so
    // the profile's gold says what was paid. A new profile: the introduction comes first and
    // moves the main level on to 1; then the bot opens the challenge browser and plays
    // challenge 0, taking the win screen's multiplier when a video is ready.
    json challenges = ReadJson(fs::path(QM_ASSET_DIR) / "config" / "LevelChallenge.json");
    ASSERT_TRUE(challenges.is_array() && !challenges.empty());
    const int reward = 1237;
    for (json& c : challenges) c["reward"] = reward;
    fs::path docs = TempDir("challenge-docs");
    std::ofstream(docs / "LevelChallenge.json") << challenges.dump();
    Run({"--challenge", "0", "--documents", docs.string()});
    bool won = false;
    for (const json& line : ReadLines(dir / "trace.jsonl"))
        won |= line["type"] == "level_end" && line["mode"] == "challenge" && line["result"] == "win";
    ASSERT_TRUE(won) << "the bot did not win the challenge";
    json store = ReadJson(dir / "data" / "prefs.json");
    json profile = json::parse(store["PlayerData"].get<std::string>());
    const int gold = profile["gold"];
    EXPECT_TRUE(gold % reward == 0 && gold / reward >= 1 && gold / reward <= 5)
        << gold << " gold is not the record's reward of " << reward << " times a multiplier, paid once";
    EXPECT_EQ(profile["level"], 1) << "the challenge moved the main level on";
}

}  // namespace
