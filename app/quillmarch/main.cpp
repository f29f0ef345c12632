#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/AutoplayBot.h"
#include "app/runner/GameSetup.h"
#include "app/runner/HeadlessRunner.h"
#include "app/runner/RunnerOptions.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/HttpTransport.h"

#ifdef QM_HAVE_DESKTOP
#include "backends/desktop/HttplibTransport.h"
#endif

#ifdef QM_HAVE_SDL
#include "app/quillmarch/WindowAutoplay.h"
#include "backends/sdl/SdlDevice.h"
#include "backends/sdl/Window.h"
#include "game/presentation/art/ArtGallery.h"
#endif

namespace {
// How this build reaches the configuration URL; null where it has no network of its own (the
// runner built for node), and the game then runs on its defaults.
std::shared_ptr<engine::HttpTransport> HttpTransport() {
#ifdef QM_HAVE_DESKTOP
    return std::make_shared<desktop::HttplibTransport>();
#else
    return nullptr;
#endif
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = runner::ParseRunnerOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "quillmarch: " << parsed.error << "\n" << runner::RunnerUsage();
        return 2;
    }
    const auto& o = parsed.options;
    if (o.help) {
        std::cout << runner::RunnerUsage();
        return 0;
    }
    if (o.version) {
        std::cout << "Quillmarch " << QM_VERSION << "\n";
        return 0;
    }
    if (o.verbose) engine::Log::SetConsoleLevel(engine::LogLevel::Debug);
    if (o.headless) {
        runner::InstallAutoplay();
        return runner::RunHeadless(o, HttpTransport());
    }

#ifdef QM_HAVE_SDL
    std::string dataDir = o.dataDir.empty() ? runner::DefaultDataDir() : o.dataDir;
    if (o.seed) engine::Random::Seed(*o.seed);
    if (std::string why = runner::DocumentsFolderError(o.documentsDir); !why.empty()) {
        std::cerr << "quillmarch: " << why << "\n";
        return 2;
    }
    engine::Engine engine(engine::EngineOptions{dataDir, std::make_shared<sdl::SdlDevice>(dataDir)});
    if (!engine.dataFolderError().empty()) {
        // A second instance must not play (and write) on: it says why and ends. A screenshot
        // run has nobody to read a message box.
        if (o.screenshotPath.empty()) sdl::ShowStartupError("Quillmarch cannot start", engine.dataFolderError());
        else std::cerr << "quillmarch: " << engine.dataFolderError() << "\n";
        return 1;
    }
    sdl::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.screenshotPath = o.screenshotPath;
    w.screenshotFrames = o.screenshotPath.empty() ? 0 : o.frames;
    w.software = o.software;
    // The game extends its world and HUD to any window shape, as on a phone: no bars.
    w.aspect = 0;
    w.frameLogPath = o.frameLogPath;
    std::unique_ptr<WindowAutoplay> bot;
    if (o.autoplay) {
        bot = std::make_unique<WindowAutoplay>(o);
        w.beforeStep = [&bot](engine::Engine& eng) { bot->BeforeStep(eng); };
    }
    w.setup = [&](engine::Engine& eng, engine::Renderer& renderer) {
        // The bot does not close full-screen ads: under it they close by themselves.
        runner::GameSetupOptions setup{&renderer, nullptr, o.adsGiven ? o.ads : runner::AdsMode::Watch, !bot,
                                       o.documentsDir, HttpTransport(), true};
        runner::InstallGame(eng, setup);
        if (o.gallery) BuildArtGalleryScene();
        else eng.scenes().LoadScene("Splash");
    };
    int status = sdl::RunWindowed(engine, w);
    if (bot && bot->Failed() && status == 0) status = 1;
    return status;
#else
    std::cerr << "quillmarch: this build has no window; run with --headless\n";
    return 2;
#endif
}
