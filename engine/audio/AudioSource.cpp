/*
 * Turns play, pause and volume requests into voices of the engine's AudioOutput, which is looked
 * up again on each call, so the state here still changes when no device is installed. The source's
 * own clip has one voice, with flags for playing and paused; one-shots sit in a list with their
 * scale, and pausing leaves them alone. LateUpdate drops ended one-shots, and StopAll ends
 * everything on disable or destruction.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

// Voices and playing state are left out on purpose: a copy that shared voice ids would stop the
// original's sound in its destructor.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf<AudioSource>(o), clip(o.clip), loop(o.loop), kind(o.kind), volume_(o.volume_), mute_(o.mute_) {}

AudioSource::~AudioSource() { StopAll(); }

AudioOutput* AudioSource::Output() const {
    Engine* eng = Engine::CurrentOrNull();
    return eng ? eng->GetService<AudioOutput>() : nullptr;
}

void AudioSource::SetVolume(float v) {
    volume_ = Clamp01(v);
    PushVolumes();
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    PushVolumes();
}

void AudioSource::PushVolumes() {
    AudioOutput* out = Output();
    if (!out) return;
    if (voice_) out->SetVolume(voice_, Effective(1));
    // Each one-shot keeps its own scale: volume 0.5 with scale 0.4 gives 0.2, and muting gives 0
    // without losing either number.
    for (auto& s : oneShots_) out->SetVolume(s.voice, Effective(s.scale));
}

void AudioSource::Play() {
    AudioOutput* out = Output();
    if (voice_ && out) out->Stop(voice_);
    voice_ = 0;
    paused_ = false;
    playing_ = false;
    if (!clip) return;
    // Set before the device is asked, so a loop counts as playing even without a device.
    playing_ = true;
    if (out) voice_ = out->Play(*clip, kind, Effective(1), loop);
}

void AudioSource::Stop() {
    AudioOutput* out = Output();
    if (voice_ && out) out->Stop(voice_);
    voice_ = 0;
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (AudioOutput* out = Output(); out && voice_) out->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (AudioOutput* out = Output(); out && voice_) out->SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_) return false;
    AudioOutput* out = Output();
    if (!out) return loop;  // without a device only a loop is known to go on
    // A voice of 0 means the device refused the clip, which reads as not playing.
    return voice_ && out->IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot) return;
    AudioOutput* out = Output();
    if (!out) return;
    float scale = std::max(0.0f, volumeScale);
    int v = out->Play(*oneShot, kind, Effective(scale), false);
    if (v) oneShots_.push_back({v, scale});
}

int AudioSource::playingOneShots() const {
    AudioOutput* out = Output();
    if (!out) return 0;
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [out](const OneShot& s) { return out->IsPlaying(s.voice); }));
}

void AudioSource::LateUpdate() {
    AudioOutput* out = Output();
    if (!out) return;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [out](const OneShot& s) { return !out->IsPlaying(s.voice); }),
                    oneShots_.end());
}

void AudioSource::StopAll() {
    AudioOutput* out = Output();
    if (out) {
        if (voice_) out->Stop(voice_);
        for (auto& s : oneShots_) out->Stop(s.voice);
    }
    voice_ = 0;
    playing_ = false;
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::OnDisable() { StopAll(); }

}  // namespace engine
