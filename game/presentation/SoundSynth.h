#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class AudioClipLibrary;
}

// The game's sounds, made in code: short chiptune-like effects and four looping tunes, so that
// any backend that can play samples plays the same sounds. Every name the game plays
// (SoundController::SoundNames) has its own clip. Mono, 16-bit, kSampleRate samples per second.
class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;

    static bool IsMusic(const std::string& name);
    // The clip's samples; empty for a name without one. Music is a whole number of bars long
    // and ends where it began, so it loops without a seam.
    static std::vector<int16_t> Make(const std::string& name);
    // Registers a clip with its samples for every sound of the game that the library does not
    // hold yet (a clip a backend loaded from a file stays). Takes a few tenths of a second, so
    // only hosts that play sound call it.
    static void RegisterAll(engine::AudioClipLibrary& library);
};
