#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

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

// What of the GL driver this process has loaded: libGL, its GLX vendor libraries, Mesa's DRI
// rasterisers. Empty when nothing of it was touched.
std::string GlDriverLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> found;
    std::string line;
    while (std::getline(maps, line)) {
        auto slash = line.rfind('/');
        if (slash == std::string::npos) continue;
        std::string lib = line.substr(slash + 1);
        if (lib.rfind("libGL", 0) == 0 || lib.rfind("libEGL", 0) == 0 || lib.find("_dri.so") != std::string::npos)
            found.insert(lib);
    }
    std::string out;
    for (const auto& f : found) out += f + " ";
    return out;
}

// Under a display: --software draws through SDL's software renderer straight into the window
// system's framebuffer, without a GL context and without loading the GL driver at all (SDL
// would otherwise show the window surface through an OpenGL texture of its own). Run in a
// process of its own, since other window tests here load the driver.
TEST(WindowedDisplay, SoftwareDrawsWithoutTouchingTheGlDriver) {
    if (!DisplayTests()) GTEST_SKIP() << "set QM_SDL_DISPLAY_TESTS=1 under a display (tests/scripts/sdl_window.sh)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        engine::Engine eng;
        sdl::WindowOptions o;
        o.software = true;
        o.setup = [](engine::Engine& e, engine::Renderer& r) {
            engine::InstallDefaultSystems(e, &r);
            BuildArtGalleryScene();
        };
        sdl::Window window;
        if (window.Open(eng, o) != 0) {
            std::fprintf(stderr, "the window did not open\n");
            std::_Exit(2);
        }
        bool drawn = false;
        for (int i = 0; i < 10 && window.Frame(); ++i) drawn = drawn || window.lastFrameDrawn();
        const bool context = SDL_GL_GetCurrentContext() != nullptr;
        const std::string loaded = GlDriverLoaded();
        window.Close();
        std::fprintf(stderr, "drawn=%d context=%d loaded=[%s]\n", drawn ? 1 : 0, context ? 1 : 0, loaded.c_str());
        std::_Exit(drawn && !context && loaded.empty() ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "drawn=1 context=0 loaded=\\[\\]");
}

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
