#include "game/services/ServicesController.h"

#include "engine/Engine.h"
#include "engine/analytics/Analytics.h"
#include "engine/config/RemoteConfig.h"
#include "engine/core/Log.h"
#include "game/data/Utils.h"

namespace {

// Wherever the services are part of the program, the catalogues find them through this lookup,
// which creates them when none lives yet: that is how they come up when the game is entered at
// the gameplay scene, whose own objects do not include them.
const bool kServesConfigKeys = [] {
    ConfigKeySource::Install([]() -> ConfigKeySource* { return ServicesController::Instance(); });
    return true;
}();

}  // namespace

ServicesController::ServicesController() { dontDestroyOnLoad = true; }

void ServicesController::Start() {
    if (started_) return;
    started_ = true;
    SetDefault();
    FetchDataAsync();
}

void ServicesController::SetDefault() {
    Utils* utils = Utils::Instance();
    std::map<std::string, std::string> defaults;
    defaults["AdsConfig"] = utils->adsConfigStr;
    defaults["Item"] = utils->itemDataStr;
    defaults["Level"] = utils->levelDataStr;
    defaults["LevelChallenge"] = utils->levelChallengeDataStr;
    defaults["LuckyWheel"] = utils->luckyWheelRewardDataStr;
    // Without a default of its own a first start (no fetch yet) would lack this key.
    if (!utils->levelUpgradeTutorialStr.empty()) defaults["LevelUpgradeTutorial"] = utils->levelUpgradeTutorialStr;
    engine::RemoteConfig::Of(engine::Engine::Current()).SetDefaults(std::move(defaults));
}

void ServicesController::FetchDataAsync() {
    auto self = engine::Handle<ServicesController>(this);
    engine::RemoteConfig::Of(engine::Engine::Current()).FetchAsync(0, [self] {
        if (auto* s = self.Get(); s && !s->IsDestroyed()) s->FetchComplete();
    });
}

void ServicesController::FetchComplete() {
    auto& rc = engine::RemoteConfig::Of(engine::Engine::Current());
    switch (rc.lastFetchStatus()) {
        case engine::LastFetchStatus::Success: {
            auto self = engine::Handle<ServicesController>(this);
            rc.ActivateAsync([self](bool) {
                if (auto* s = self.Get(); s && !s->IsDestroyed()) s->GenerateKeys();
            });
            return;
        }
        case engine::LastFetchStatus::Failure:
            engine::Log::Error("Fetch failed!");
            GenerateKeys();
            return;
        case engine::LastFetchStatus::Pending:
            engine::Log::Error("Fetch pending!");
            GenerateKeys();
            return;
        default:
            // The splash screen waits for the keys: never leave it waiting.
            engine::Log::Errorf("fetch ended with status \"{}\"", engine::ToString(rc.lastFetchStatus()));
            GenerateKeys();
            return;
    }
}

void ServicesController::GenerateKeys() {
    if (keysGenerated) return;
    auto& rc = engine::RemoteConfig::Of(engine::Engine::Current());
    for (const std::string& key : rc.Keys()) {
        std::string value = rc.GetString(key);
        engine::Log::Debug(fmt::format("{}: {}", key, value));
        remoteConfigs[key] = std::move(value);
    }
    // One failing listener must not keep the catalogues, or the splash screen, waiting.
    OnGeneratedKeys.InvokeGuarded(
        [](const char* what) { engine::Log::Errorf("a listener of the configuration keys failed: {}", what); });
    keysGenerated = true;
}

void ServicesController::TrackEvent(const std::string& eventName) {
    engine::Analytics::Of(engine::Engine::Current()).LogEvent(eventName);
}

void ServicesController::TrackEvent(const std::string& eventName, const std::string& parameterName,
                                    int32_t parameterValue) {
    engine::Analytics::Of(engine::Engine::Current()).LogEvent(eventName, parameterName, parameterValue);
}
