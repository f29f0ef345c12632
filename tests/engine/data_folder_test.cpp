/*
 * Checks that one owner at a time holds a data folder, and that an unusable folder is refused with
 * a readable reason. Each test makes its own temporary folder, opens it through DataFolder or a
 * whole Engine, and reads the outcome from the returned handle and the error text. Ownership lasts
 * as long as the handle, so the order in which handles and engines are destroyed is part of what
 * is tested.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/DataFolder.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path TempDir(const std::string& name) { return testsupport::FreshTempDir("folder", name); }

TEST(DataFolder, ASecondOwnerIsRefusedUntilTheFirstLetsGo) {
    auto dir = TempDir("owner").string();
    std::string error;
    auto first = DataFolder::Open(dir, &error);
    ASSERT_TRUE(first) << error;
    // The refusal holds inside one process too, so the pid in the message is this test's own.
    EXPECT_FALSE(DataFolder::Open(dir, &error));
    EXPECT_NE(error.find("another Quillmarch process (pid " + std::to_string(::getpid()) + ") is using it"), std::string::npos)
        << error;
    first.reset();
    EXPECT_TRUE(DataFolder::Open(dir, &error)) << "released with its owner: " << error;
}

TEST(DataFolder, AKilledOwnerLeavesTheFolderFree) {
    auto dir = TempDir("killed").string();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto owned = DataFolder::Open(dir, nullptr);
        // The answer is sent after Open has returned, so the parent cannot test the folder before
        // the child holds it; pause then keeps the handle alive until the kill.
        char c = owned ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    std::string error;
    EXPECT_FALSE(DataFolder::Open(dir, &error)) << "the live child owns it";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has already reaped the child, so its hold is gone by this open.
    EXPECT_TRUE(DataFolder::Open(dir, &error)) << error;
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(DataFolder, AFolderThatCannotBeUsedSaysWhichAndWhy) {
    auto dir = TempDir("unusable");
    std::ofstream(dir / "afile") << "x";
    struct Case {
        const char* what;
        std::string path;
        const char* why;
    } cases[] = {
        {"under a file", (dir / "afile" / "data").string(), "Not a directory"},
        {"a file itself", (dir / "afile").string(), "it is not a folder"},
        {"a name too long", (dir / std::string(300, 'n')).string(), "File name too long"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(DataFolder::Open(c.path, &error));
        EXPECT_NE(error.find("the data folder " + c.path + " cannot be used"), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(DataFolder, AFolderWithoutWritePermissionIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder: this case needs a normal user";
    auto dir = TempDir("readonly");
    fs::create_directories(dir / "readonly");
    // Read and execute let the owner list and enter the folder but create nothing in it.
    fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(DataFolder::Open((dir / "readonly").string(), &error));
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
}

// A second engine on a folder in use runs on, but writes nothing there: its store stays in
// memory, and the host is told why.
TEST(DataFolder, AnEngineOnAFolderInUseWritesNothing) {
    auto dir = TempDir("engine");
    EngineOptions o;
    o.dataDir = dir.string();
    o.device = std::make_shared<headless::HeadlessDevice>();
    auto first = std::make_unique<Engine>(o);
    first->store().SetString("PlayerData", "level 7");
    ASSERT_TRUE(first->store().Flush());
    {
        LogCapture log;
        Engine second(o);
        EXPECT_NE(second.dataFolderError().find("is using it"), std::string::npos) << second.dataFolderError();
        EXPECT_TRUE(second.dataDir().empty());
        EXPECT_TRUE(log.Contains("is using it"));
        second.store().SetString("PlayerData", "level 2");
        // A step and a quit give the second engine its usual occasions to save before the stored
        // value is checked.
        second.Step(1.0f / 60);
        second.SendApplicationQuit();
    }
    // The first owner must go before the next engine opens the same folder.
    first.reset();
    Engine later(o);
    EXPECT_TRUE(later.dataFolderError().empty());
    EXPECT_EQ(later.store().GetString("PlayerData"), "level 7");
}

}  // namespace
