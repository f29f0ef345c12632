#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/analytics/Analytics.h"
#include "engine/core/Log.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path TempDir(const std::string& name) { return testsupport::FreshTempDir("analytics", name); }

std::vector<std::string> Lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(Analytics, EachEventIsOneJsonLineAppendedAcrossRuns) {
    auto dir = TempDir("lines");
    double t = 100.5;
    {
        Analytics a(dir.string(), [&] { return t; });
        a.LogEvent("level_win", "level", 5);
        t = 101;
        a.LogEvent("ads_show");
    }
    Analytics again(dir.string(), [] { return 200.0; });
    again.LogEvent("upgrade", "level", 1);
    auto lines = Lines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"name":"level_win","parameter":"level","value":5,"time":100.5})");
    EXPECT_EQ(lines[1], R"({"name":"ads_show","parameter":null,"value":null,"time":101.0})");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["value"], 1);
}

TEST(Analytics, ListenersSeeEveryEventEvenWithoutAFile) {
    Analytics a("");
    std::vector<std::string> seen;
    int id = a.AddListener([&](const AnalyticsEvent& e) {
        seen.push_back(e.name + ":" + e.parameter + ":" + (e.value ? std::to_string(*e.value) : "-"));
    });
    a.LogEvent("level_start", "level", -2147483647 - 1);
    a.LogEvent("ads_show");
    a.RemoveListener(id);
    a.LogEvent("level_lose", "level", 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"level_start:level:-2147483648", "ads_show::-"}));
    EXPECT_TRUE(a.path().empty());
}

TEST(Analytics, AStrayByteInANameDoesNotLoseTheEvent) {
    auto dir = TempDir("utf8");
    Analytics a(dir.string());
    a.LogEvent(std::string("bad\xff") + "name", "level", 2);
    auto lines = Lines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["value"], 2);
}

// A disk that fills in the middle of an event (here a file size limit, which stops a write short
// the same way): the half line is taken back and the error is the real one, so the log holds
// whole lines only and the next event, once there is room, starts on a line of its own.
TEST(Analytics, AnEventThatCannotBeWrittenWholeLeavesNoHalfLine) {
    auto dir = TempDir("full");
    Analytics a(dir.string(), [] { return 1.0; });
    a.LogEvent("level_start", "level", 1);
    const auto size = fs::file_size(dir / "analytics.jsonl");
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    tight.rlim_cur = size + 20;  // room for part of the next line only
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    std::string said;
    {
        LogCapture log;
        a.LogEvent("level_win", "level", 1);
        for (auto& l : log.Lines()) said += l.text;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, previous);
    EXPECT_EQ(fs::file_size(dir / "analytics.jsonl"), size) << "the part written was taken back";
    EXPECT_NE(said.find("File too large"), std::string::npos) << "the real error, seen: " << said;
    a.LogEvent("level_lose", "level", 2);
    auto lines = Lines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    for (auto& l : lines) EXPECT_FALSE(nlohmann::json::parse(l, nullptr, false).is_discarded()) << l;
    EXPECT_NE(lines[1].find("level_lose"), std::string::npos);
}

}  // namespace
