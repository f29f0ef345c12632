/*
 * Plays clips by name through two sources, one for music and one for effects, and gives buttons
 * their tap sound. Start applies the player's saved switches before it picks a track, then hooks
 * the buttons; it reads DataController, whose instance must exist by then. The play methods look
 * names up in clips, so an effect without a clip there is skipped.
 */
#include "game/presentation/SoundController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "game/profile/DataController.h"

const std::vector<std::string>& SoundController::SoundNames() {
    static const std::vector<std::string> names = {
        "bgm_main",      "bgm_normalbattle", "bgm_girlseduce", "bgm_bossfight", "sfx_tap",
        "sfx_unarm",     "sfx_axe",          "sfx_gunshot",    "sfx_trap",      "sfx_dead",
        "sfx_getbig",    "sfx_getitem",      "slap_girl_3",    "sfx_openchest", "sfx_openfloor",
        "sfx_towerbreak", "sfx_boss_die",    "sfx_down",       "sfx_x2power",   "sfx_lose",
        "fail",          "sfx_win",          "sfx_spin",       "Picked Coin",
    };
    return names;
}

void SoundController::RemapReferences(const engine::CloneMap& map) {
    map.Remap(sourceBGM);
    map.Remap(sourceSFX);
}

void SoundController::Start() {
    const PlayerData& d = DataController::Instance()->data;
    OnSoundChange(d.sound);
    OnMusicChange(d.music);
    // A level started before this first frame (a new profile, a challenge started at once) has
    // asked for its own track already; the menu music must not replace it.
    auto* bgm = sourceBGM.Get();
    if (!bgm || !bgm->clip) PlayBGMMain();
    HookButtons();
}

void SoundController::HookButtons() {
    // The listener holds a handle rather than this, so a click after the controller is gone finds
    // null and does nothing.
    engine::Handle<SoundController> self(this);
    for (engine::Button* b : engine::Engine::Current().scenes().FindObjectsOfType<engine::Button>(true)) {
        engine::Handle<engine::Object> h(static_cast<engine::Object*>(b));
        // HookButtons can run again when new buttons appear: those already in hooked_ are skipped,
        // as a second listener would play the tap twice per click.
        bool seen = std::any_of(hooked_.begin(), hooked_.end(), [&](auto& x) { return x.Get() == h.Get(); });
        if (seen) continue;
        hooked_.push_back(h);
        b->onClick.AddListener([self] { if (auto* s = self.Get()) s->PlayTap(); });
    }
}

engine::AudioClipRef SoundController::GetClipByName(const std::string& name) const {
    // Null slots are skipped, and the first of several equal names wins.
    for (auto& c : clips)
        if (c && c->name == name) return c;
    return nullptr;
}

void SoundController::PlaySound(const std::string& name) {
    auto clip = GetClipByName(name);
    if (!clip) return;
    if (auto* src = sourceSFX.Get()) src->PlayOneShot(clip);
}

void SoundController::PlayBGM(const std::string& name) {
    auto* src = sourceBGM.Get();
    if (!src) return;
    // Unlike in PlaySound, an unknown name does not return early: clip becomes null, so the
    // previous track is dropped from the source as well.
    src->clip = GetClipByName(name);
    src->loop = true;
    src->Play();
}

void SoundController::StopBGM() {
    if (auto* src = sourceBGM.Get()) src->Stop();
}

void SoundController::PlayBGMMain() { PlayBGM("bgm_main"); }

void SoundController::PlayBGMBattle(LevelTarget target) {
    PlayBGM(target == LevelTarget::SeduceGirl ? "bgm_girlseduce" : "bgm_normalbattle");
}

void SoundController::PlayBGMBossFight() { PlayBGM("bgm_bossfight"); }

void SoundController::OnMusicChange(bool on) {
    if (auto* src = sourceBGM.Get()) src->SetVolume(on ? 1.0f : 0.0f);
}

void SoundController::OnSoundChange(bool on) {
    if (auto* src = sourceSFX.Get()) src->SetVolume(on ? 1.0f : 0.0f);
}

void SoundController::PlayTap() { PlaySound("sfx_tap"); }
