#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Object.h"
#include "game/data/LevelTarget.h"
#include "game/foundation/Singleton.h"

namespace engine {
class AudioSource;
}

// Every sound of the game, by name: one looping music track at a time on sourceBGM, any number
// of overlapping effects on sourceSFX. The switches only change volumes, so music switched off
// keeps running silently and comes back mid-track.
class SoundController : public engine::ComponentOf<SoundController, Corvane::Tools::Singleton<SoundController>> {
public:
    std::vector<engine::AudioClipRef> clips;
    engine::Handle<engine::AudioSource> sourceBGM;
    engine::Handle<engine::AudioSource> sourceSFX;

    // Every name the game plays.
    static const std::vector<std::string>& SoundNames();

    void Start() override;

    engine::AudioClipRef GetClipByName(const std::string& name) const;
    void PlaySound(const std::string& name);
    void PlayBGM(const std::string& name);
    void StopBGM();
    void PlayBGMMain();
    // The girl runs have a music of their own.
    void PlayBGMBattle(LevelTarget target);
    void PlayBGMBossFight();
    void OnMusicChange(bool on);
    void OnSoundChange(bool on);
    void PlayTap();
    // Every button of the loaded scenes, active or not, clicks with "sfx_tap" (once each).
    void HookButtons();

    void RemapReferences(const engine::CloneMap& map) override;

private:
    std::vector<engine::Handle<engine::Object>> hooked_;
};
