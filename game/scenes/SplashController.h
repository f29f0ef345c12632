#pragma once
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The first scene's driver: shows the version and a filling bar while the configuration gets
// ready, the first interstitial has up to 3 seconds to load and "Gameplay" loads in the
// background; then shows that interstitial if it loaded and lets the gameplay scene take over
// when the ad closes or 3 seconds later at most, or at once without an ad.
class SplashController : public engine::ComponentOf<SplashController> {
public:
    static constexpr const char* kGameplayScene = "Gameplay";

    float barLength = 560;
    engine::Handle<engine::Image> progressBar;
    engine::Handle<engine::Text> txtVersion;
    float attemptTime = 0;
    std::string currentScene;
    std::shared_ptr<engine::AsyncOperation> loadTask;

    // The sequence's progress, for the curious (tests, the trace).
    float percent() const { return percent_; }
    float waitTime() const { return waitTime_; }
    // Set once the gameplay scene may take over.
    bool activationReleased() const { return loadTask && loadTask->allowSceneActivation; }

    void Start() override;
    void OnAdClose();
    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Routine StartUp();
    void SetBarWidth(float w);
    void Release();
    float percent_ = 0;
    float waitTime_ = 0;
};
