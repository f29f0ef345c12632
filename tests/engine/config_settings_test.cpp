/*
 * Checks that Settings can be loaded from any state of its file: absent, partly wrong or
 * unreadable. Each case loads a file from a fresh folder and looks at both the values and the
 * captured log, since problems are reported there and not thrown. Further tests cover where the
 * settings file is looked for and when debug lines reach the console.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/config/Settings.h"
#include "engine/core/Log.h"
#include "temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path TempDir(const std::string& name) { return testsupport::FreshTempDir("settings", name); }

TEST(Settings, MissingFileGivesEveryDefault) {
    LogCapture log;
    Settings s = Settings::LoadFrom((TempDir("missing") / "settings.json").string());
    EXPECT_TRUE(s.remoteConfigUrl.empty());
    EXPECT_TRUE(s.isTestAds);
    EXPECT_FALSE(s.contactAddress.empty());
    EXPECT_FALSE(s.storePackageId.empty());
    EXPECT_TRUE(log.Lines().empty()) << "a missing file is normal";
}

TEST(Settings, ReadsValuesAndReplacesBadOnesWithDefaults) {
    auto dir = TempDir("values");
    // Two entries are bad, a number where text belongs and a negative timeout; each falls back
    // alone while its neighbours are kept. The unknown key does no harm.
    std::ofstream(dir / "settings.json") << R"({"remoteConfigUrl":"http://127.0.0.1:8080/rc","contactAddress":"me@x.org",
        "storePackageId":42,"isTestAds":false,"bannerId":"b-1","remoteConfigTimeoutSeconds":-3,"unknown":1})";
    LogCapture log;
    Settings s = Settings::LoadFrom((dir / "settings.json").string());
    EXPECT_EQ(s.remoteConfigUrl, "http://127.0.0.1:8080/rc");
    EXPECT_EQ(s.contactAddress, "me@x.org");
    // Compared with a default-built Settings, so the test holds even if the default itself is
    // changed.
    EXPECT_EQ(s.storePackageId, Settings().storePackageId);
    EXPECT_FALSE(s.isTestAds);
    EXPECT_EQ(s.bannerId, "b-1");
    EXPECT_EQ(s.remoteConfigTimeoutSeconds, Settings().remoteConfigTimeoutSeconds);
    EXPECT_TRUE(log.Contains("storePackageId"));
    EXPECT_TRUE(log.Contains("remoteConfigTimeoutSeconds"));
}

TEST(Settings, BrokenFileIsLoggedAndDefaultsUsed) {
    // Cut-off text, valid JSON that is not an object, and an empty file. Unlike a missing file, an
    // empty one is logged.
    for (const char* text : {"{\"remoteConfigUrl\": ", "[1]", ""}) {
        auto dir = TempDir("broken");
        std::ofstream(dir / "settings.json") << text;
        LogCapture log;
        Settings s = Settings::LoadFrom((dir / "settings.json").string());
        EXPECT_TRUE(s.remoteConfigUrl.empty()) << text;
        EXPECT_TRUE(log.Contains("cannot be read")) << text;
    }
}

TEST(Settings, ConfigFolderFollowsXdgConfigHome) {
    // The environment belongs to the whole process, so both variables are saved here and put back
    // at the end. An empty string stands for "was not set", because getenv returns null then and a
    // string cannot be built from null.
    std::string oldXdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_CONFIG_HOME", "/xdg/conf", 1);
    EXPECT_EQ(Settings::DefaultPath(), "/xdg/conf/quillmarch/settings.json");
    ::setenv("XDG_CONFIG_HOME", "relative/conf", 1);
    EXPECT_EQ(Settings::DefaultPath(), "/home/player/.config/quillmarch/settings.json") << "relative: ignored";
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Settings::DefaultPath(), "/home/player/.config/quillmarch/settings.json");
    if (oldXdg.empty()) ::unsetenv("XDG_CONFIG_HOME");
    else ::setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
    ::setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace

namespace {

TEST(ConsoleLog, DebugLinesArePrintedOnlyWhenAskedFor) {
    // With verbose output switched on the debug line is rightly printed, so the check below would
    // fail for no reason.
    if (engine::Log::VerboseFromEnvironment()) GTEST_SKIP() << "QM_VERBOSE asks for debug lines in this run";
    testing::internal::CaptureStderr();
    engine::Log::Debug("a debug line nobody asked for");
    engine::Log::Info("an info line");
    // Ends the capture before anything is checked, so that stderr works normally again and the
    // text can be shown on failure.
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("a debug line nobody asked for"), std::string::npos) << printed;
    EXPECT_NE(printed.find("an info line"), std::string::npos) << printed;
}

}  // namespace
