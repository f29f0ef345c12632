#pragma once
#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backends/sdl/AudioMixer.h"
#include "engine/audio/AudioOutput.h"

namespace sdl {

// The sound device through SDL_mixer, which opens it and turns clips into the device's format;
// the voices are summed by our own AudioMixer (through SDL_mixer's music hook), whose limiter
// keeps the sum under full scale. A clip is played from its samples when it has some (made into
// a chunk the first time it plays, kept by name), else loaded from its file path. Without an
// audio device every call is a silent no-op: the game runs on.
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
    // The voice was paused by the game (SetPaused), whatever SetAllPaused says.
    bool IsPaused(int voice) const;
    // How many voices sound or wait paused.
    size_t voiceCount() const;

    static constexpr int kDeviceRate = 44100;
    // A WAV file (RIFF, PCM 16-bit mono) holding the samples, as SDL_mixer reads from memory.
    static std::vector<uint8_t> ToWav(const std::vector<int16_t>& samples, int sampleRate);
    // The samples as the device plays them (16-bit, the same on every channel), made directly
    // for a clip at the device's rate: going through a WAV and SDL's converters (to floating
    // point and back) cost a music loop tens of milliseconds in the browser on its first play.
    // Null for no samples or no memory; Mix_FreeChunk frees it.
    static Mix_Chunk* DeviceChunk(const std::vector<int16_t>& samples, int channels);

private:
    Mix_Chunk* ChunkFor(const engine::AudioClip& clip);
    static void MixInto(void* self, Uint8* stream, int len);

    bool open_ = false;
    int rate_ = 0, channels_ = 0;  // the device's, once open
    std::map<std::string, Mix_Chunk*> bank_;   // made from samples, by clip name
    std::map<std::string, Mix_Chunk*> files_;  // loaded, by path (null: failed, not retried)
    // Reached from the game's thread and the device's: every use holds the lock.
    mutable std::mutex lock_;
    std::unique_ptr<AudioMixer> mixer_;
};

}  // namespace sdl
