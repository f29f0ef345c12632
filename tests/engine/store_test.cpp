#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/KeyValueStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
fs::path TempDir(const std::string& name) {
    const char* base = std::getenv("QM_TEST_TMP");
    fs::path d = fs::path(base ? base : "/tmp") / ("store-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(KeyValueStore, RoundTripsThroughTheFile) {
    auto dir = TempDir("roundtrip");
    std::string path = (dir / "prefs.json").string();
    {
        KeyValueStore s(path);
        s.SetString("PlayerData", "{\"gold\":5}");
        s.SetString("other", "x\ny\"z");
        ASSERT_TRUE(s.Flush());
    }
    KeyValueStore again(path);
    EXPECT_EQ(again.GetString("PlayerData"), "{\"gold\":5}");
    EXPECT_EQ(again.GetString("other"), "x\ny\"z");
    EXPECT_FALSE(again.HasKey("missing"));
}

TEST(KeyValueStore, UnreadableFileIsSetAsideNotOverwritten) {
    auto dir = TempDir("broken");
    std::string path = (dir / "prefs.json").string();
    std::ofstream(path) << "{\"PlayerData\": \"trunc";
    LogCapture log;
    KeyValueStore s(path);
    EXPECT_FALSE(s.HasKey("PlayerData"));
    ASSERT_FALSE(s.setAsidePath().empty());
    EXPECT_EQ(*AtomicFile::Read(s.setAsidePath()), "{\"PlayerData\": \"trunc");
    EXPECT_TRUE(log.Contains("cannot be read"));
    s.SetString("k", "v");
    ASSERT_TRUE(s.Flush());
    EXPECT_EQ(*AtomicFile::Read(s.setAsidePath()), "{\"PlayerData\": \"trunc") << "the copy survives new saves";
}

TEST(KeyValueStore, UnwritableDirectoryKeepsValuesInMemory) {
    // A regular file where the folder should be: not writable even for root.
    auto dir = TempDir("readonly");
    std::ofstream(dir / "blocker") << "x";
    LogCapture log;
    KeyValueStore s((dir / "blocker" / "prefs.json").string());
    s.SetString("k", "v");
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(s.GetString("k"), "v");
    EXPECT_TRUE(s.Dirty());
    EXPECT_TRUE(log.Contains("cannot be saved"));
}

// A writer killed at any moment leaves a store that parses and holds one of the written values.
TEST(KeyValueStore, SurvivesAWriterKilledMidWrite) {
    auto dir = TempDir("kill");
    std::string path = (dir / "prefs.json").string();
    for (int round = 0; round < 20; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetConsoleEnabled(false);
            KeyValueStore s(path);
            std::string big(200000, 'a');
            for (int i = 0;; ++i) {
                s.SetString("PlayerData", std::to_string(i) + big);
                s.Flush();
            }
        }
        ::usleep(static_cast<useconds_t>(2000 + round * 1500));
        ::kill(pid, SIGKILL);
        int st = 0;
        ::waitpid(pid, &st, 0);
        auto text = AtomicFile::Read(path);
        if (!text) continue;  // killed before the first rename
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "round " << round << ": broken store file";
        ASSERT_TRUE(doc["PlayerData"].is_string());
        EXPECT_EQ(doc["PlayerData"].get<std::string>().size() >= 200001, true);
    }
}

}  // namespace
