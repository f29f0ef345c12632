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

namespace {
// lround(v) for a sample's value (|v| < 2^15): a float plus a half is exact in double, and
// truncation then rounds half away from zero as lround does, without its call.
inline int16_t RoundSample(float v) {
    const double d = static_cast<double>(v);
    return static_cast<int16_t>(d >= 0 ? static_cast<int>(d + 0.5) : -static_cast<int>(0.5 - d));
}
}  // namespace

// Sums one voice into bus[0, count), as far as it reaches; false when it added nothing there
// (a voice at volume 0 only moves on).
bool AudioMixer::MixVoice(Voice& v, size_t count) {
    const size_t ch = static_cast<size_t>(channels_);
    const float scale = v.volume / 32768.0f;
    if (v.fadeLeft > 0) {
        for (size_t i = 0; i < count && v.pos < v.count && v.fadeLeft != 0; ++i) {
            const float fade = static_cast<float>(v.fadeLeft) / static_cast<float>(fadeFrames_);
            if ((i + 1) % ch == 0) --v.fadeLeft;
            bus_[i] += static_cast<float>(v.samples[v.pos++]) * scale * fade;
            if (v.pos == v.count && v.loop) v.pos = 0;
        }
        return true;
    }
    if (v.fadeLeft == 0) return false;
    if (scale == 0) {
        // Each sample would add a zero.
        if (v.loop) v.pos = (v.pos + count % v.count) % v.count;
        else v.pos += std::min(count, v.count - v.pos);
        return false;
    }
    // Runs up to the end of the samples, where a loop starts again: no test per sample, so the
    // compiler can widen the sum.
    for (size_t i = 0; i < count && v.pos < v.count;) {
        const size_t n = std::min(count - i, v.count - v.pos);
        const int16_t* src = v.samples + v.pos;
        float* dst = bus_.data() + i;
        for (size_t k = 0; k < n; ++k) dst[k] += static_cast<float>(src[k]) * scale;
        i += n;
        v.pos += n;
        if (v.pos == v.count && v.loop) v.pos = 0;
    }
    return true;
}

void AudioMixer::Mix(int16_t* out, size_t count) {
    const size_t ch = static_cast<size_t>(channels_);
    count -= count % ch;
    bool summed = false;
    if (!allPaused_) {
        for (Voice& v : voices_) {
            if (v.paused || v.pos >= v.count) continue;
            if (!summed && (v.volume > 0 || v.fadeLeft > 0)) {
                bus_.assign(count, 0.0f);
                summed = true;
            }
            MixVoice(v, count);
        }
        voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                     [](const Voice& v) { return v.pos >= v.count || v.fadeLeft == 0; }),
                      voices_.end());
    }
    if (!summed) {
        // Silence costs nothing, though the limiter's gain goes on coming back as it would.
        std::fill(out, out + count, int16_t{0});
        for (size_t f = 0; f < count && gain_ != 1.0f; f += ch) gain_ += (1.0f - gain_) * releaseStep_;
        return;
    }
    // The limiter: a frame that would pass the ceiling lowers the gain at once to just what
    // keeps it under; afterwards the gain creeps back towards 1.
    for (size_t f = 0; f < count; f += ch) {
        float peak = 0;
        for (size_t c = 0; c < ch; ++c) peak = std::max(peak, std::fabs(bus_[f + c]));
        const float wanted = peak > kCeiling ? kCeiling / peak : 1.0f;
        if (wanted < gain_) gain_ = wanted;
        else gain_ += (wanted - gain_) * releaseStep_;
        for (size_t c = 0; c < ch; ++c)
            out[f + c] = RoundSample(std::clamp(bus_[f + c] * gain_, -kCeiling, kCeiling) * 32767.0f);
    }
}

}  // namespace sdl
