#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "backends/sdl/Window.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/scene/GameObject.h"
#include "game/presentation/art/ArtGallery.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
struct EnvOverride {
    std::string name;
    std::optional<std::string> old;
    EnvOverride(const char* n, const char* value) : name(n) {
        if (const char* v = std::getenv(n)) old = v;
        if (value) setenv(n, value, 1);
        else unsetenv(n);
    }
    ~EnvOverride() {
        if (old) setenv(name.c_str(), old->c_str(), 1);
        else unsetenv(name.c_str());
    }
};

std::string TmpPath(const std::string& name) {
    const char* dir = std::getenv("QM_TEST_TMP");
    std::filesystem::path base = dir ? dir : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(base);
    return (base / name).string();
}

// Without a display the window says so in one line and returns 2; it does not run on SDL's
// invisible fallback driver as if a player could see it.
TEST(Window, WithoutADisplayItSaysSoAndHowToRunHeadless) {
    EnvOverride d("DISPLAY", nullptr), w("WAYLAND_DISPLAY", nullptr), v("SDL_VIDEODRIVER", nullptr);
    engine::Engine eng;
    bool setupRan = false;
    sdl::WindowOptions o;
    o.setup = [&](engine::Engine&, engine::Renderer&) { setupRan = true; };
    testing::internal::CaptureStderr();
    int rc = sdl::RunWindowed(eng, o);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 2);
    EXPECT_FALSE(setupRan);
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

bool DisplayTests() {
    const char* on = std::getenv("QM_SDL_DISPLAY_TESTS");
    return on && std::string(on) == "1";
}

// Records what the application's life delivers to components.
class LifeRecorder : public engine::ComponentOf<LifeRecorder> {
public:
    std::vector<std::string>* log = nullptr;
    void OnApplicationPause(bool paused) override { log->push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { log->push_back("quit"); }
};

// Under a display (xvfb-run): the gallery is rendered and written as a PNG after the frames asked.
TEST(WindowedDisplay, ScreenshotOfTheGalleryIsWritten) {
    if (!DisplayTests()) GTEST_SKIP() << "set QM_SDL_DISPLAY_TESTS=1 under a display (tests/scripts/sdl_window.sh)";
    engine::Engine eng;
    std::string path = TmpPath("window_gallery.png");
    std::filesystem::remove(path);
    sdl::WindowOptions o;
    o.screenshotPath = path;
    o.screenshotFrames = 40;
    o.showFrameTimes = true;  // drawn over the gallery, in the top left corner
    o.setup = [](engine::Engine& e, engine::Renderer& r) {
        engine::InstallDefaultSystems(e, &r);
        BuildArtGalleryScene();
    };
    EXPECT_EQ(sdl::RunWindowed(eng, o), 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 20000u);  // a blank 540 x 960 picture compresses to far less
}

// Under a display: minimising and restoring reach the game as pause and return, closing as quit.
TEST(WindowedDisplay, MinimiseRestoreAndCloseReachTheGame) {
    if (!DisplayTests()) GTEST_SKIP() << "set QM_SDL_DISPLAY_TESTS=1 under a display (tests/scripts/sdl_window.sh)";
    engine::Engine eng;
    std::vector<std::string> log;
    sdl::WindowOptions o;
    o.setup = [&](engine::Engine& e, engine::Renderer& r) {
        engine::InstallDefaultSystems(e, &r);
        auto* rec = engine::GameObject::Create("life")->AddComponent<LifeRecorder>();
        rec->log = &log;
        e.Step(1.0f / 60);  // let it start
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&ev);
        ev.window.event = SDL_WINDOWEVENT_MINIMIZED;
        SDL_PushEvent(&ev);
        ev.window.event = SDL_WINDOWEVENT_RESTORED;
        SDL_PushEvent(&ev);
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
    };
    EXPECT_EQ(sdl::RunWindowed(eng, o), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume", "quit"}));
}
}  // namespace
