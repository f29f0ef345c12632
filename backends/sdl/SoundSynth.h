#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sdl {

// The game's sounds, made in code: short chiptune-like effects and four looping tunes. Every
// name the game plays has its own clip. Mono, 16-bit, kSampleRate samples per second.
class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    // Every name that has a clip, effects and music.
    static const std::vector<std::string>& Names();
    static bool IsMusic(const std::string& name);
    // The clip's samples; empty for a name without one. Music is a whole number of bars long
    // and ends where it began, so it loops without a seam.
    static std::vector<int16_t> Make(const std::string& name);
    // A WAV file (RIFF, PCM 16-bit mono) holding the samples.
    static std::vector<uint8_t> ToWav(const std::vector<int16_t>& samples, int sampleRate = kSampleRate);
};

}  // namespace sdl
