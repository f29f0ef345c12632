#pragma once
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace sdl {

// The sound device through SDL_mixer. A clip is played from its samples when it has some (made
// into a chunk the first time it plays, kept by name), else loaded from its file path. Without
// an audio device every call is a silent no-op: the game runs on.
class SdlAudio : public engine::AudioOutput {
public:
    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the device; false (logged) when there is no device.
    bool Open();
    void Shutdown();
    bool isOpen() const { return open_; }

    int Play(const engine::AudioClip& clip, engine::AudioKind kind, float volume, bool loop) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    void SetPaused(int voice, bool paused) override;
    bool IsPlaying(int voice) const override;

    // The application went to the background (everything falls silent) or came back (what was
    // playing goes on, voices paused by the game stay paused).
    void SetAllPaused(bool paused);

    static constexpr int kDeviceRate = 44100;
    // A WAV file (RIFF, PCM 16-bit mono) holding the samples, as SDL_mixer reads from memory.
    static std::vector<uint8_t> ToWav(const std::vector<int16_t>& samples, int sampleRate);

private:
    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
    struct VoiceInfo {
        int channel = -1;
        bool paused = false;
    };
    // The voice's channel when it is still that voice's, else -1.
    int ChannelOf(int voice) const;

    bool open_ = false;
    bool allPaused_ = false;
    int nextVoice_ = 1;
    std::map<std::string, Mix_Chunk*> bank_;   // made from samples, by clip name
    std::map<std::string, Mix_Chunk*> files_;  // loaded, by path (null: failed, not retried)
    std::map<int, VoiceInfo> voices_;
    std::vector<int> owner_;  // voice last started on each channel
};

}  // namespace sdl
