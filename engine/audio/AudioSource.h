#pragma once
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/scene/Component.h"

namespace engine {

// A player of clips on a scene object: its own clip (Play, Stop; looped for music) and any
// number of overlapping one-shots (PlayOneShot). Volume and mute apply at once to everything the
// source is playing, so a muted track keeps running silently and is heard again mid-track when
// the volume comes back. Disabling or destroying the source stops its voices.
class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    AudioClipRef clip;
    bool loop = false;
    AudioKind kind = AudioKind::Effect;

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    bool mute() const { return mute_; }
    void SetMute(bool m);

    // Plays clip from the start, replacing what the source's own voice played. No clip: silence.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    // One more voice over whatever plays, at volume x volumeScale. A null clip plays nothing.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
    int playingOneShots() const;

    void OnDisable() override;
    void LateUpdate() override;

private:
    AudioOutput* Output() const;
    float Effective(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    void StopAll();
    void PushVolumes();

    float volume_ = 1;
    bool mute_ = false;
    int voice_ = 0;
    bool playing_ = false;  // the own voice, as far as the source knows
    bool paused_ = false;
    struct OneShot {
        int voice;
        float scale;
    };
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
