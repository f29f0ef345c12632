#include "game/scenes/SplashController.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/GameplayPreload.h"
#include "game/services/AdsController.h"
#include "game/services/ServicesController.h"

void SplashController::Start() { StartCoroutine(StartUp()); }

void SplashController::SetBarWidth(float w) {
    engine::Image* bar = progressBar.Get();
    if (!bar) return;
    if (auto* rt = bar->GetComponent<engine::RectTransform>()) rt->SetSizeDelta({w, 52});
}

void SplashController::Release() {
    if (loadTask) loadTask->allowSceneActivation = true;
}

engine::Routine SplashController::StartUp() {
    if (auto* t = txtVersion.Get()) t->SetText(fmt::format("Ver {0}", engine::Engine::Current().device().AppVersion()));
    SetBarWidth(0);
    // The waits below leave most frames idle: the gameplay scene's reading is spread over them,
    // a piece after each wait (so not in the program's first frame, which runs this far).
    GameplayPreload preload;

    while (!ServicesController::Instance()->keysGenerated) {
        co_await engine::NextFrame();
        preload.Step();
    }

    while (!AdsController::Instance()->firstLoadInterstitial && attemptTime < 3) {
        attemptTime += engine::Time::deltaTime();
        co_await engine::NextFrame();
        preload.Step();
    }

    auto& scenes = engine::Engine::Current().scenes();
    currentScene = scenes.ActiveSceneName();
    loadTask = scenes.LoadSceneAsync(kGameplayScene);
    loadTask->allowSceneActivation = false;

    percent_ = 0;
    do {
        percent_ += engine::Time::deltaTime() / 1.5f;
        SetBarWidth(std::min(barLength - 10, barLength * percent_));
        co_await engine::NextFrame();
        preload.Step();
    } while (percent_ < 1);

    AdsController* ads = AdsController::Instance();
    // The wait below is for an ad on the screen; when the pacing holds the loaded one back (a
    // new player), the game goes on at once instead of leaving a full bar up for seconds.
    if (ads->firstLoadInterstitial && ads->ShowInterstitial()) {
        engine::Handle<SplashController> self(this);
        ads->OnInterstitialClosed = [self] {
            // OnAdClose clears the callback that is running now: work from a copy of the handle.
            engine::Handle<SplashController> keep = self;
            if (auto* s = keep.Get()) s->OnAdClose();
        };
        waitTime_ = 0;
        while (waitTime_ < 3) {
            waitTime_ += engine::Time::deltaTime();
            co_await engine::NextFrame();
            preload.Step();
        }
        AdsController::Instance()->OnInterstitialClosed = nullptr;
        Release();
    } else {
        ads->OnInterstitialClosed = nullptr;
        Release();
    }
}

void SplashController::OnAdClose() {
    Release();
    // The gameplay scene replaces every loaded scene when it activates; unloading the splash
    // here only spares it the frames until then.
    auto& scenes = engine::Engine::Current().scenes();
    for (engine::Scene* s : scenes.LoadedScenes())
        if (s->name() == currentScene && s != scenes.PersistentScene()) {
            scenes.UnloadScene(s);
            break;
        }
    // This object goes with its scene; the closing ad must not call back into it.
    AdsController::Instance()->OnInterstitialClosed = nullptr;
}

void SplashController::RemapReferences(const engine::CloneMap& map) {
    map.Remap(progressBar);
    map.Remap(txtVersion);
}
