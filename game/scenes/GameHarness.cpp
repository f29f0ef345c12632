/*
 * Assembles the game on an engine in one pass: engine systems first, then services, then art,
 * sounds and templates, and last the scene registrations. The options decide which outside parts
 * are plugged in, and the result hands back pointers to what the host may want to reach.
 */
#include "game/scenes/GameHarness.h"

#include <filesystem>

#include "engine/Engine.h"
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
#include "game/services/GameTrace.h"

GameHarness InstallGame(engine::Engine& engine, const GameHarnessOptions& o) {
    GameHarness out;
    out.systems = engine::InstallDefaultSystems(engine, o.renderer);
    engine::InstallFigureSystem(engine);

    if (o.ads) {
        // One object plays both parts: stepped as a system and looked up as the service.
        engine.AddSystem(engine::Phase::Input, o.ads);
        engine.SetService<engine::AdNetwork>(o.ads);
        out.ads = o.ads.get();
    }

    const std::string& data = engine.dataDir();
    auto rc = engine::RemoteConfig::OptionsFrom(engine::Settings::Current(), data);
    // A URL given by the host wins over the one from the settings.
    if (!o.configUrl.empty()) rc.url = o.configUrl;
    if (o.http) engine::HttpTransport::Install(engine, o.http);
    rc.transport = o.http;
    engine::RemoteConfig::Install(engine, rc);
    engine::Analytics::Of(engine);
    // Without a data directory the path stays empty instead of becoming a file in the working
    // directory; "save" gives notifications.json inside "save".
    engine.SetService<engine::NotificationService>(std::make_shared<engine::NotificationService>(
        data.empty() ? std::string() : (std::filesystem::path(data) / "notifications.json").string()));
    if (o.audio) engine.SetService<engine::AudioOutput>(o.audio);

    // Done before a scene is loaded, so the save a new profile makes while its controller wakes is
    // followed too.
    GameTrace::FollowProfileSaves();
    RegisterGameArt();
    if (o.sounds) SoundSynth::RegisterAll(engine::AudioClipLibrary::Current());
    Corvane::Tools::RegisterEffectTemplates(engine.resources());

    // The test-ad screen lives as long as the run.
    auto* overlay = engine::GameObject::Create("AdOverlay");
    engine::GameObject::DontDestroyOnLoad(overlay);
    overlay->AddComponent<engine::AdOverlay>();

    RegisterSplashScene(engine);
    RegisterGameplayScene(engine);
    return out;
}
