/*
 * Runs KeyValueStore against real files and checks both what the store reports and what lies on
 * disk. The tests work in a folder from TempDir, open a store on a path inside it, and inspect the
 * outcome through the getters, through Slurp for raw bytes and through Temporaries for leftovers
 * of saves. Where a message matters, a LogCapture is created before the store so that it already
 * listens while the file is opened. Reopening the same path with a second store shows what was
 * really saved.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/KeyValueStore.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
fs::path TempDir(const std::string& name) { return testsupport::FreshTempDir("store", name); }

// A failed read turns into "(no file)", so it shows up as a plain mismatch in the comparison
// instead of an access to an empty optional.
std::string Slurp(const std::string& path) {
    auto text = AtomicFile::Read(path, size_t(64) << 20, nullptr);
    return text.value_or("(no file)");
}

// Sorted because directory_iterator gives no fixed order, while the callers compare whole vectors.
std::vector<std::string> Temporaries(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".tmp.") != std::string::npos) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(KeyValueStore, RoundTripsThroughTheFile) {
    auto dir = TempDir("roundtrip");
    std::string path = (dir / "prefs.json").string();
    {
        // The first store is gone before the second one opens, so the values read below can only
        // have come from the file.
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
    // The unnamed stream closes at the end of this statement, so the cut-off text is on disk
    // before the store looks at it.
    std::ofstream(path) << "{\"PlayerData\": \"trunc";
    LogCapture log;
    KeyValueStore s(path);
    EXPECT_FALSE(s.HasKey("PlayerData"));
    ASSERT_FALSE(s.setAsidePath().empty());
    EXPECT_EQ(Slurp(s.setAsidePath()), "{\"PlayerData\": \"trunc");
    EXPECT_TRUE(log.Contains("cannot be read"));
    // A save after the failed read must create a new prefs.json and leave the copy that was set
    // aside alone.
    s.SetString("k", "v");
    ASSERT_TRUE(s.Flush());
    EXPECT_EQ(Slurp(s.setAsidePath()), "{\"PlayerData\": \"trunc") << "the copy survives new saves";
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
    // A failed Flush must not count as a save: the value stays readable and still marked as
    // unsaved.
    EXPECT_TRUE(s.Dirty());
    EXPECT_TRUE(log.Contains("cannot be saved"));
}

// A writer killed at any moment leaves a store that parses and holds one of the written values.
TEST(KeyValueStore, SurvivesAWriterKilledMidWrite) {
    // All rounds share this folder, so each child starts from whatever the killed one before it
    // left behind.
    auto dir = TempDir("kill");
    std::string path = (dir / "prefs.json").string();
    for (int round = 0; round < 20; ++round) {
        // The child writes without pause while the parent waits 2 ms in round 0 and up to 2000 +
        // 19 * 1500 = 30500 microseconds in the last, which spreads the kills over different
        // moments of a save.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetConsoleEnabled(false);
            KeyValueStore s(path);
            std::string big(200000, 'a');
            // There is no way out of this loop: the child must never return into the test runner,
            // and ends only by the parent's SIGKILL.
            for (int i = 0;; ++i) {
                s.SetString("PlayerData", std::to_string(i) + big);
                s.Flush();
            }
        }
        ::usleep(static_cast<useconds_t>(2000 + round * 1500));
        ::kill(pid, SIGKILL);
        // Waiting for the child makes sure that it has stopped writing before the file is read,
        // and leaves no zombie process.
        int st = 0;
        ::waitpid(pid, &st, 0);
        auto text = AtomicFile::Read(path, size_t(64) << 20, nullptr);
        if (!text) continue;  // killed before the first rename
        // With exceptions turned off, a parse error comes back as a discarded value, which the
        // next line can report with its round.
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "round " << round << ": broken store file";
        ASSERT_TRUE(doc["PlayerData"].is_string());
        // Each value is a counter of at least one digit followed by 200000 letters, so anything
        // shorter than 200001 was cut.
        EXPECT_EQ(doc["PlayerData"].get<std::string>().size() >= 200001, true);
    }
    // Each kill may leave its save's temporary; the next start clears them.
    KeyValueStore next(path);
    EXPECT_TRUE(next.HasKey("PlayerData"));
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

TEST(KeyValueStore, RemovesOnlyTheTemporariesOfItsOwnSaves) {
    auto dir = TempDir("temporaries");
    // Only a numeric ending after this store's own file name marks a leftover to remove. "notapid"
    // is no number and remote-config.json is another file, so those two stay.
    for (auto name : {"prefs.json.tmp.4242", "prefs.json.tmp.17", "prefs.json.tmp.notapid", "remote-config.json.tmp.4242"})
        std::ofstream(dir / name) << "half a save";
    KeyValueStore s((dir / "prefs.json").string());
    EXPECT_EQ(Temporaries(dir), (std::vector<std::string>{"prefs.json.tmp.notapid", "remote-config.json.tmp.4242"}));
}

// One member that cannot be read costs only itself: the rest of the profile is kept.
TEST(KeyValueStore, APartlyUnreadableFileKeepsEveryMemberThatParses) {
    // Each row is a damaged file, the keys that must survive it and a piece of the error that
    // names the loss. A member whose key is readable is named by that key; otherwise its position
    // is given, as in "byte 1", the offset of the key's opening quote just after the brace.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> kept;
        std::string lost;  // in the error line
    } cases[] = {
        {"another value is not UTF-8", "{\"Other\":\"\xff\xfe\",\"PlayerData\":\"{\\\"level\\\":7}\"}",
         {"PlayerData"}, "\"Other\""},
        {"a key is not UTF-8", "{\"\xc3\x28\":\"x\",\"PlayerData\":\"p\"}", {"PlayerData"}, "the member at byte 1"},
        {"a broken escape", "{\"A\":\"\\u12\",\"B\":\"b\",\"PlayerData\":\"p\"}", {"B", "PlayerData"}, "\"A\""},
        {"the end is cut off", "{\"PlayerData\":\"p\",\"Other\":\"hal", {"PlayerData"}, "everything from byte"},
        {"garbage after the object", "{\"PlayerData\":\"p\"}xyz", {"PlayerData"}, "everything from byte"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dir = TempDir("partly");
        std::string path = (dir / "prefs.json").string();
        // Binary mode keeps the invalid bytes as they are, which the byte for byte comparison
        // below relies on.
        std::ofstream(path, std::ios::binary) << c.text;
        LogCapture log;
        {
            KeyValueStore s(path);
            std::vector<std::string> kept;
            // The probes run in this fixed order, so the kept lists in the table must follow it
            // too. Lost keys are probed as well, to catch one that wrongly survives.
            for (auto& k : {"A", "B", "Other", "PlayerData"})
                if (s.HasKey(k)) kept.push_back(k);
            EXPECT_EQ(kept, c.kept);
            EXPECT_EQ(Slurp(s.setAsidePath()), c.text) << "the original is kept byte for byte";
            EXPECT_TRUE(log.Contains(c.lost)) << "the error names what was lost";
        }
        // Nothing was set or flushed by the test, so a clean file here means the store itself
        // rewrote it.
        KeyValueStore again(path);
        EXPECT_TRUE(again.HasKey("PlayerData")) << "the readable part was written back at once";
        EXPECT_TRUE(again.setAsidePath().empty()) << "and reads cleanly";
    }
}

// Whatever sits where the store should be, the game starts at once on an empty store, keeps
// the thing aside and says why.
TEST(KeyValueStore, AFileThatIsNotARegularFileWithinTheBoundIsSetAside) {
    // `make` puts the obstacle at the given path, and `why` is the part of the log message that
    // must explain it.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* why;
    } cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "is a folder"},
        {"over the size bound", [](const std::string& p) {
             std::ofstream(p) << "{}";
             // One byte past the bound, the smallest size that has to be refused.
             fs::resize_file(p, KeyValueStore::kMaxFileBytes + 1);
         }, "more than the 4194304"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dir = TempDir("hostile");
        std::string path = (dir / "prefs.json").string();
        c.make(path);
        LogCapture log;
        // Reading the FIFO in the ordinary blocking way would wait for a writer that never comes,
        // and /dev/zero never ends, so returning from this line at all is part of what is tested.
        KeyValueStore s(path);
        EXPECT_FALSE(s.HasKey("PlayerData"));
        EXPECT_FALSE(s.setAsidePath().empty()) << "moved aside, never overwritten";
        EXPECT_TRUE(log.Contains(c.why));
        s.SetString("PlayerData", "p");
        EXPECT_TRUE(s.Flush());
        // The path must now hold an ordinary file with just the new value, whatever stood there
        // before.
        EXPECT_EQ(Slurp(path), "{\"PlayerData\":\"p\"}");
    }
}

}  // namespace
