#pragma once
#include "engine/audio/AudioClip.h"

namespace engine {

enum class AudioKind { Music, Effect };

// The sound device as a backend provides it (SDL_mixer in the window, a recorder headless).
// Install one with engine.SetService<engine::AudioOutput>(...); without one, sources keep their
// state and stay silent. Voices are identified by the ids Play returns (> 0).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts a voice; 0 when the clip cannot be played.
    virtual int Play(const AudioClip& clip, AudioKind kind, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    // False once a voice has ended by itself or was stopped.
    virtual bool IsPlaying(int voice) const = 0;
};

}  // namespace engine
