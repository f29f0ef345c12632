#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace headless {

// A sound device that plays nothing and remembers everything: which clip started, as music or
// as an effect, at what volume and at what real time, and every later volume change and stop.
// A voice counts as playing until it is stopped or, when it does not loop, until its clip's
// length (a second when the clip has none) of real time has passed. The newest kHistory entries
// of each record are kept. Every start is also a "sound" line
// of the trace.
class RecordingAudioOutput : public engine::AudioOutput {
public:
    // How much history is kept (the newest), and how long a clip of unknown length plays.
    static constexpr size_t kHistory = 4096;
    static constexpr float kUnknownLength = 1.0f;
    struct Played {
        int voice;
        std::string clip;
        engine::AudioKind kind;
        float volume;  // at the start
        bool loop;
        double time;   // real seconds of the current engine
    };
    struct VolumeChange {
        int voice;
        float volume;
        double time;
    };

    int Play(const engine::AudioClip& clip, engine::AudioKind kind, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPaused(int voice, bool paused) override;
    bool IsPlaying(int voice) const override;

    // The volume a voice is heard at now (0 for unknown or stopped voices).
    float VolumeOf(int voice) const;
    // Clip names started, in order; only music or only effects when asked.
    std::vector<std::string> Names() const;
    std::vector<std::string> Names(engine::AudioKind kind) const;
    // The clip of the last music voice still playing, or empty.
    std::string CurrentMusic() const;
    void Clear();

    std::vector<Played> played;
    std::vector<VolumeChange> volumeChanges;
    std::vector<int> stopped;

private:
    struct Voice {
        std::string clip;
        engine::AudioKind kind;
        float volume;
        bool loop;
        double start;
        float length;
        bool stopped = false;
        bool paused = false;
    };
    static double Now();
    std::map<int, Voice> voices_;
    int nextId_ = 0;
};

}  // namespace headless
