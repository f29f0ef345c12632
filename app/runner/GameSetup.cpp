/*
 * Chooses the services the game runs with (ads, audio, HTTP) and hands them to the global
 * InstallGame. The folder check is separate: InstallGame here does not call it, so a caller
 * wanting a readable message runs it first.
 */
#include "app/runner/GameSetup.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "backends/headless/DocumentsTransport.h"
#include "backends/headless/RecordingAudioOutput.h"
#include "engine/Engine.h"
#include "engine/ads/AdNetwork.h"
#include "engine/audio/AudioOutput.h"
#include "engine/net/HttpTransport.h"
#include "game/scenes/GameHarness.h"

namespace runner {
namespace fs = std::filesystem;

std::string DefaultDataDir() {
    // A relative XDG_DATA_HOME is ignored and HOME is tried next; with neither usable, the result
    // is relative to the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
        return (fs::path(x) / "quillmarch").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/quillmarch").string();
    return ".quillmarch";
}

std::string DocumentsFolderError(const std::string& dir) {
    if (dir.empty()) return {};
    std::error_code ec;
    auto st = fs::status(dir, ec);
    if (st.type() == fs::file_type::directory) return {};
    // Tested before ec, because a missing path may set ec as well and would then get the system's
    // generic message.
    if (st.type() == fs::file_type::not_found) return "--documents " + dir + ": no such folder";
    if (ec) return "--documents " + dir + ": " + ec.message();
    return "--documents " + dir + ": not a folder (it names the folder that holds Level.json and the other documents)";
}

void ApplyAdsMode(engine::AdNetwork& network, AdsMode mode, bool window) {
    auto& b = network.behaviour();
    // Skip still fills ads, but their videos go unwatched; only None leaves requests unfilled.
    b.fill = mode == AdsMode::None ? engine::AdNetworkBehaviour::Fill::Never : engine::AdNetworkBehaviour::Fill::Always;
    b.watchVideos = mode != AdsMode::Skip;
    b.autoClose = !window;
}

void InstallGame(engine::Engine& engine, const GameSetupOptions& o) {
    auto network = std::make_shared<engine::AdNetwork>();
    ApplyAdsMode(*network, o.ads, o.window);
    std::shared_ptr<engine::AudioOutput> audio = o.audio;
    // The recorder is a fallback: an output already registered with the engine leaves audio null
    // here.
    if (!audio && !engine.GetService<engine::AudioOutput>()) audio = std::make_shared<headless::RecordingAudioOutput>();
    GameHarnessOptions h;
    h.renderer = o.renderer;
    h.audio = std::move(audio);
    h.ads = std::move(network);
    h.http = o.http;
    if (!o.documentsDir.empty()) {
        // A documents folder replaces whatever transport the options supplied.
        h.http = std::make_shared<headless::DocumentsTransport>();
        h.configUrl = headless::DocumentsTransport::UrlOf(o.documentsDir);
    }
    h.sounds = o.sounds;
    ::InstallGame(engine, h);
}

}  // namespace runner
