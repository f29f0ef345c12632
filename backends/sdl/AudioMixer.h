#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sdl {

// Sums the playing voices into the device's 16-bit samples in floating point and passes the sum
// through a peak limiter, so that a burst of overlapping sounds (ten coins landing at once over
// the music) is turned down for a moment instead of clipping at full scale. Below the ceiling
// the sum passes unchanged. Knows nothing of SDL; not thread-safe: its owner locks around it.
class AudioMixer {
public:
    // The loudest sample the mixer writes, as a part of full scale (about -1 dBFS).
    static constexpr float kCeiling = 0.89f;
    // Seconds over which the limiter's gain comes back once a burst has passed.
    static constexpr float kRelease = 0.15f;
    static constexpr size_t kMaxVoices = 32;
    // Voices of one sound at once: a further start fades the oldest of them out, so a shower of
    // coins clinks on without piling ten copies of the clink onto each other.
    static constexpr size_t kMaxSameSound = 3;
    // Seconds over which a voice that gives way fades out (no click).
    static constexpr float kFade = 0.01f;

    // rate: frames per second; channels: samples per frame, interleaved.
    AudioMixer(int rate, int channels);

    // A voice playing `count` interleaved samples in the device's layout (kept by the caller
    // until the voice is removed or the mixer is gone) at volume 0..1; the same samples make the
    // same sound. With every voice busy the oldest one-shot gives way; 0 when none can (all of
    // them loop).
    int Add(const int16_t* samples, size_t count, float volume, bool loop);
    void Remove(int voice);
    void RemoveAll();
    void SetVolume(int voice, float volume);
    void SetPaused(int voice, bool paused);
    // Everything falls silent and keeps its place (the application in the background).
    void SetAllPaused(bool paused) { allPaused_ = paused; }
    bool IsPlaying(int voice) const;
    bool IsPaused(int voice) const;
    size_t voiceCount() const { return voices_.size(); }

    // Fills out with `count` samples (a whole number of frames); a one-shot that ends is removed.
    void Mix(int16_t* out, size_t count);
    // The limiter's gain now: 1 when nothing was too loud lately.
    float gain() const { return gain_; }

private:
    struct Voice {
        int id = 0;
        const int16_t* samples = nullptr;
        size_t count = 0;
        size_t pos = 0;
        float volume = 1;
        bool loop = false;
        bool paused = false;
        int fadeLeft = -1;  // frames until a voice that gave way is silent; -1: not fading
    };
    Voice* Find(int voice);
    bool MixVoice(Voice& v, size_t count);
    const Voice* Find(int voice) const;

    int channels_;
    int fadeFrames_;
    float releaseStep_;
    float gain_ = 1;
    bool allPaused_ = false;
    int nextId_ = 1;
    std::vector<Voice> voices_;  // oldest first
    std::vector<float> bus_;
};

}  // namespace sdl
