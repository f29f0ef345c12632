// Files that are not what they seem, in the places the engine reads: each reader takes its
// fallback at once (a FIFO never blocks it, a device or a huge file is never read) and says
// which file and why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/config/RemoteConfig.h"
#include "engine/config/Settings.h"
#include "engine/core/Log.h"
#include "engine/notifications/NotificationService.h"
#include "engine/store/AtomicFile.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Both tests that loop over the kinds reuse fixed names, and the second asks for "reader" again on
// every round.
fs::path TempDir(const std::string& name) { return testsupport::FreshTempDir("hostile", name); }

// One way to put something unreadable at a path. The maker gets the reader's bound because the
// oversize file is sized from it, and the last field is the piece of the error text that must
// appear for this kind.
struct Kind {
    const char* what;
    std::function<void(const fs::path&, size_t bound)> make;
    const char* why;
};

// Built once and returned by reference, so element addresses stay put between calls. The first
// test relies on that when it subtracts the start of the list from an element's address to get its
// index.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"a FIFO", [](const fs::path& p, size_t) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p, size_t) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
        {"a folder", [](const fs::path& p, size_t) { fs::create_directory(p); }, "is a folder"},
        {"one byte over its bound",
         [](const fs::path& p, size_t bound) {
             // The stream is a temporary and closes at the end of this statement, before the file
             // is resized. With a bound of 5 the two bytes written here grow to 6, the smallest
             // size that must be refused, and no large content has to be written for the readers
             // with big bounds.
             std::ofstream(p) << "{}";
             fs::resize_file(p, bound + 1);
         },
         "more than the"},
    };
    return kinds;
}

TEST(HostileFiles, AtomicFileReadsOnlyARegularFileWithinItsBound) {
    auto dir = TempDir("read");
    std::ofstream(dir / "ok") << "hello";
    // Starts out non-empty so that the check after the successful read proves the string is
    // cleared, not merely left alone.
    std::string error = "stale";
    // The text is five bytes long and the bound is 5, so the limit is inclusive; the loop below
    // shows that 6 is refused.
    EXPECT_EQ(AtomicFile::Read((dir / "ok").string(), 5, &error).value_or("(none)"), "hello");
    EXPECT_TRUE(error.empty()) << "a file at its bound is read";
    // A missing file gives no value, just as a refused one does, so the error text is what tells
    // the two apart.
    EXPECT_FALSE(AtomicFile::Read((dir / "missing").string(), 5, &error));
    EXPECT_TRUE(error.empty()) << "a missing file is not an error: " << error;
    for (auto& k : Kinds()) {
        SCOPED_TRACE(k.what);
        // The index of the kind names its path, k0 to k3, because what earlier rounds made is
        // still in the folder.
        fs::path p = dir / (std::string("k") + std::to_string(&k - Kinds().data()));
        k.make(p, 5);
        EXPECT_FALSE(AtomicFile::Read(p.string(), 5, &error));
        EXPECT_NE(error.find(p.string()), std::string::npos) << error;
        EXPECT_NE(error.find(k.why), std::string::npos) << error;
    }
}

TEST(HostileFiles, EveryReaderFallsBackAndSaysWhich) {
    struct Reader {
        const char* what;
        const char* file;
        size_t bound;
        // Reads dir/file; true when the reader took its fallback.
        std::function<bool(const fs::path& dir)> read;
    } readers[] = {
        {"settings", "settings.json", Settings::kMaxFileBytes,
         [](const fs::path& dir) {
             // An empty address together with test ads switched on is what a settings object looks
             // like when nothing was loaded.
             Settings s = Settings::LoadFrom((dir / "settings.json").string());
             return s.remoteConfigUrl.empty() && s.isTestAds;
         }},
        {"notification schedule", "notifications.json", NotificationService::kMaxFileBytes,
         [](const fs::path& dir) {
             NotificationService n((dir / "notifications.json").string());
             return n.channels().empty() && n.scheduled().empty();
         }},
        {"kept configuration", RemoteConfig::kFileName, RemoteConfig::kMaxKeptBytes,
         [](const fs::path& dir) {
             RemoteConfigOptions o;
             o.dataDir = dir.string();
             RemoteConfig rc(o);
             // The default must come through unchanged, which shows that no kept value took its
             // place.
             rc.SetDefaults({{"Item", "default"}});
             return rc.GetString("Item") == "default";
         }},
    };
    for (auto& r : readers) {
        for (auto& k : Kinds()) {
            SCOPED_TRACE(std::string(r.what) + " is " + k.what);
            // Every pairing needs the file name to be free, since mkfifo and create_symlink fail
            // on a name that exists.
            auto dir = TempDir("reader");
            k.make(dir / r.file, r.bound);
            // Capturing starts after the file is made and before the reader runs, so the lines
            // searched below belong to the reader.
            LogCapture log;
            EXPECT_TRUE(r.read(dir)) << "the fallback is taken";
            bool said = false;
            // A single line has to carry the error level, the full path and the reason; the three
            // spread over several lines would not count.
            for (auto& l : log.Lines())
                said |= l.level == LogLevel::Error && l.text.find((dir / r.file).string()) != std::string::npos &&
                        l.text.find(k.why) != std::string::npos;
            EXPECT_TRUE(said) << "an error names the file and why";
        }
    }
}

// Saves killed between writing and renaming leave temporaries; the next start removes them, for
// the schedule and the kept configuration as for the store.
TEST(HostileFiles, TheNextStartRemovesTemporariesOfKilledSaves) {
    auto dir = TempDir("temporaries");
    // Two names extend files that the objects below own. The third has the same shape but belongs
    // to neither, so a cleanup that matched on ".tmp." alone would be caught.
    for (auto name : {"notifications.json.tmp.301", "remote-config.json.tmp.302", "notes.tmp.303"})
        std::ofstream(dir / name) << "half a save";
    // Constructing the two owners is all that happens here; no load or save is asked for, so the
    // cleanup has to be part of construction.
    NotificationService schedule((dir / "notifications.json").string());
    RemoteConfigOptions o;
    o.dataDir = dir.string();
    RemoteConfig rc(o);
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"notes.tmp.303"}) << "only the temporaries of these files go";
}

}  // namespace
