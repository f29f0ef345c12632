// The browser's entry point: the game on the page's canvas, one frame per animation frame.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/runner/GameSetup.h"
#include "app/web/PageProbe.h"
#include "backends/sdl/SdlDevice.h"
#include "backends/web/FetchTransport.h"
#include "backends/web/PageHost.h"
#include "engine/Engine.h"
#include "engine/config/Settings.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace {
engine::Engine* theEngine = nullptr;
web::PageHost* theHost = nullptr;
}  // namespace

// For the browser tests and the performance figures; the returned text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_probe() {
    static std::string text;
    text = theEngine ? webapp::PageProbe::Read(*theEngine) : std::string("{\"ready\":false}");
    return text.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_frame_times() {
    static std::string text;
    text = nlohmann::json(theHost ? theHost->FrameMilliseconds() : std::vector<float>{}).dump();
    return text.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_frame_drawn() {
    static std::string text;
    text = nlohmann::json(theHost ? theHost->FrameDrawnShares() : std::vector<float>{}).dump();
    return text.c_str();
}

// The page is being left (pagehide): the game's pause, which saves, before the data is written out.
extern "C" EMSCRIPTEN_KEEPALIVE void qm_page_hidden() {
    if (theHost) theHost->SetHidden(true);
}

int main() {
    // The browser's console is the log: the configuration documents and other details stay out.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    // By default the documents come from the config/ folder beside the page, so a designer
    // changes levels on the host without a rebuild.
    engine::Settings settings = engine::Settings::Current();
    if (settings.remoteConfigUrl.empty()) settings.remoteConfigUrl = "config/";
    engine::Settings::SetCurrent(settings);

    const std::string data = web::PageHost::kDataDir;
    // Both live as long as the page: main returns while the browser keeps calling frames.
    static engine::Engine engine(engine::EngineOptions{data, std::make_shared<sdl::SdlDevice>(data)});
    static web::PageHost host;

    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    sdl::WindowOptions w;
    w.width = cssW > 0 ? static_cast<int>(cssW) : 390;
    w.height = cssH > 0 ? static_cast<int>(cssH) : 844;
    w.aspect = 0;  // the page's shape, whatever the phone: no bars
    w.setup = [](engine::Engine& eng, engine::Renderer& renderer) {
        runner::GameSetupOptions setup{&renderer, nullptr, runner::AdsMode::Watch, true, {}};
        setup.http = std::make_shared<web::FetchTransport>();
        setup.sounds = true;
        runner::InstallGame(eng, setup);
        webapp::PageProbe::Listen();
        eng.scenes().LoadScene("Splash");
    };
    if (int failed = host.Open(engine, w)) return failed;
    theEngine = &engine;
    theHost = &host;
    host.SetFrameObserver([] { webapp::PageProbe::Observe(*theEngine, emscripten_get_now()); });
    host.Run();
    return 0;
}
