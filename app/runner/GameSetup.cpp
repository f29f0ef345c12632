#include "app/runner/GameSetup.h"

#include <cstdlib>
#include <filesystem>

#include "backends/headless/DocumentsTransport.h"
#include "backends/headless/RecordingAudioOutput.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdOverlay.h"
#include "engine/analytics/Analytics.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioOutput.h"
#include "engine/config/RemoteConfig.h"
#include "engine/config/Settings.h"
#include "engine/figure/FigureSystem.h"
#include "engine/net/HttpTransport.h"
#include "engine/notifications/NotificationService.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/SpawnTemplatePreloader.h"
#include "game/presentation/SoundSynth.h"
#include "game/presentation/art/ArtLibrary.h"
#include "game/scenes/GameplayScene.h"
#include "game/scenes/SplashScene.h"

namespace runner {
namespace fs = std::filesystem;

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "quillmarch").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/quillmarch").string();
    return ".quillmarch";
}

void ApplyAdsMode(engine::AdNetwork& network, AdsMode mode, bool window) {
    auto& b = network.behaviour();
    b.fill = mode == AdsMode::None ? engine::AdNetworkBehaviour::Fill::Never : engine::AdNetworkBehaviour::Fill::Always;
    b.watchVideos = mode != AdsMode::Skip;
    b.autoClose = !window;
}

void InstallGame(engine::Engine& engine, const GameSetupOptions& o) {
    engine::InstallDefaultSystems(engine, o.renderer);
    engine::InstallFigureSystem(engine);

    auto network = std::make_shared<engine::AdNetwork>();
    ApplyAdsMode(*network, o.ads, o.window);
    engine.AddSystem(engine::Phase::Input, network);
    engine.SetService<engine::AdNetwork>(network);

    const std::string& data = engine.dataDir();
    auto rc = engine::RemoteConfig::OptionsFrom(engine::Settings::Current(), data);
    std::shared_ptr<engine::HttpTransport> http = o.http;
    if (!o.documentsDir.empty()) {
        http = std::make_shared<headless::DocumentsTransport>();
        rc.url = headless::DocumentsTransport::UrlOf(o.documentsDir);
    }
    if (http) engine::HttpTransport::Install(engine, http);
    rc.transport = http;
    engine::RemoteConfig::Install(engine, rc);
    engine::Analytics::Of(engine);
    engine.SetService<engine::NotificationService>(std::make_shared<engine::NotificationService>(
        data.empty() ? std::string() : (fs::path(data) / "notifications.json").string()));
    if (o.audio) engine.SetService<engine::AudioOutput>(o.audio);
    else if (!engine.GetService<engine::AudioOutput>())
        engine.SetService<engine::AudioOutput>(std::make_shared<headless::RecordingAudioOutput>());

    RegisterGameArt();
    if (o.sounds) SoundSynth::RegisterAll(engine::AudioClipLibrary::Current());
    Corvane::Tools::RegisterEffectTemplates(engine.resources());

    // The test-ad screen lives as long as the run.
    auto* overlay = engine::GameObject::Create("AdOverlay");
    engine::GameObject::DontDestroyOnLoad(overlay);
    overlay->AddComponent<engine::AdOverlay>();

    RegisterSplashScene(engine);
    RegisterGameplayScene(engine);
}

}  // namespace runner
