#include "backends/sdl/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
float Volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

AudioMixer::AudioMixer(int rate, int channels)
    : channels_(std::max(channels, 1)),
      fadeFrames_(std::max(1, static_cast<int>(kFade * static_cast<float>(std::max(rate, 1))))),
      releaseStep_(1.0f - std::exp(-1.0f / (kRelease * static_cast<float>(std::max(rate, 1))))) {}

AudioMixer::Voice* AudioMixer::Find(int voice) {
    return const_cast<Voice*>(static_cast<const AudioMixer*>(this)->Find(voice));
}

const AudioMixer::Voice* AudioMixer::Find(int voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

int AudioMixer::Add(const int16_t* samples, size_t count, float volume, bool loop) {
    if (!samples || count == 0) return 0;
    if (voices_.size() >= kMaxVoices) {
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == voices_.end()) return 0;
        voices_.erase(oldest);
    }
    size_t same = 0;
    for (const Voice& o : voices_) same += o.samples == samples && o.fadeLeft < 0;
    if (same >= kMaxSameSound)
        for (Voice& o : voices_)
            if (o.samples == samples && o.fadeLeft < 0) {
                o.fadeLeft = fadeFrames_;
                break;
            }
    Voice v;
    v.id = nextId_++;
    v.samples = samples;
    v.count = count - count % static_cast<size_t>(channels_);
    v.volume = Volume(volume);
    v.loop = loop;
    if (v.count == 0) return 0;
    voices_.push_back(v);
    return v.id;
}

void AudioMixer::Remove(int voice) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; }),
                  voices_.end());
}

void AudioMixer::RemoveAll() { voices_.clear(); }

void AudioMixer::SetVolume(int voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = Volume(volume);
}

void AudioMixer::SetPaused(int voice, bool paused) {
    if (Voice* v = Find(voice)) v->paused = paused;
}

bool AudioMixer::IsPlaying(int voice) const { return Find(voice) != nullptr; }

bool AudioMixer::IsPaused(int voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

void AudioMixer::Mix(int16_t* out, size_t count) {
    const size_t ch = static_cast<size_t>(channels_);
    count -= count % ch;
    bus_.assign(count, 0.0f);
    if (!allPaused_) {
        for (Voice& v : voices_) {
            if (v.paused) continue;
            const float scale = v.volume / 32768.0f;
            for (size_t i = 0; i < count && v.pos < v.count && v.fadeLeft != 0; ++i) {
                float fade = 1;
                if (v.fadeLeft > 0) {
                    fade = static_cast<float>(v.fadeLeft) / static_cast<float>(fadeFrames_);
                    if ((i + 1) % ch == 0) --v.fadeLeft;
                }
                bus_[i] += static_cast<float>(v.samples[v.pos++]) * scale * fade;
                if (v.pos == v.count && v.loop) v.pos = 0;
            }
        }
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [](const Voice& v) { return v.pos >= v.count || v.fadeLeft == 0; }),
                      voices_.end());
    }
    // The limiter: a frame that would pass the ceiling lowers the gain at once to just what
    // keeps it under; afterwards the gain creeps back towards 1.
    for (size_t f = 0; f < count; f += ch) {
        float peak = 0;
        for (size_t c = 0; c < ch; ++c) peak = std::max(peak, std::fabs(bus_[f + c]));
        const float wanted = peak > kCeiling ? kCeiling / peak : 1.0f;
        if (wanted < gain_) gain_ = wanted;
        else gain_ += (wanted - gain_) * releaseStep_;
        for (size_t c = 0; c < ch; ++c) {
            const float y = std::clamp(bus_[f + c] * gain_, -kCeiling, kCeiling);
            out[f + c] = static_cast<int16_t>(std::lround(y * 32767.0f));
        }
    }
}

}  // namespace sdl
