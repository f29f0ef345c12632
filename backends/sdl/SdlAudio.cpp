#include "backends/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace sdl {

namespace {
constexpr int kChannels = 32;
int MixVolume(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudio::~SdlAudio() { Shutdown(); }

bool SdlAudio::Open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warningf("audio: no sound device ({}); the game runs silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kDeviceRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Log::Warningf("audio: the mixer cannot open the device ({}); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    int n = Mix_AllocateChannels(kChannels);
    owner_.assign(static_cast<size_t>(std::max(n, 0)), 0);
    return true;
}

void SdlAudio::Shutdown() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [n, c] : bank_) Mix_FreeChunk(c);
    for (auto& [p, c] : files_)
        if (c) Mix_FreeChunk(c);
    bank_.clear();
    files_.clear();
    voices_.clear();
    owner_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

Mix_Chunk* SdlAudio::ChunkFor(const engine::AudioClip& clip) {
    if (!clip.path.empty()) {
        auto it = files_.find(clip.path);
        if (it != files_.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(clip.path.c_str());
        if (!c) engine::Log::Errorf("audio: cannot load '{}': {}", clip.path, Mix_GetError());
        files_[clip.path] = c;
        if (c) return c;
    }
    if (!clip.samples || clip.samples->empty() || clip.sampleRate <= 0) return nullptr;
    auto it = bank_.find(clip.name);
    if (it != bank_.end()) return it->second;
    auto wav = ToWav(*clip.samples, clip.sampleRate);
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!c) {
        engine::Log::Errorf("audio: the clip '{}' cannot be made: {}", clip.name, Mix_GetError());
        return nullptr;
    }
    bank_[clip.name] = c;
    return c;
}

std::vector<uint8_t> SdlAudio::ToWav(const std::vector<int16_t>& samples, int sampleRate) {
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(sampleRate));
    put32(static_cast<uint32_t>(sampleRate) * 2);
    put16(2);
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (int16_t v : samples) put16(static_cast<uint16_t>(v));
    return out;
}

int SdlAudio::ChannelOf(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return -1;
    int ch = it->second.channel;
    if (ch < 0 || static_cast<size_t>(ch) >= owner_.size() || owner_[static_cast<size_t>(ch)] != voice) return -1;
    return ch;
}

int SdlAudio::Play(const engine::AudioClip& clip, engine::AudioKind, float volume, bool loop) {
    if (!open_) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    // Forget voices that have ended so the table stays small.
    for (auto it = voices_.begin(); it != voices_.end();) {
        int ch = ChannelOf(it->first);
        if (ch < 0 || !Mix_Playing(ch)) it = voices_.erase(it);
        else ++it;
    }
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) {
        // Every channel busy: the oldest one-shot gives way.
        int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            ch = Mix_PlayChannel(oldest, chunk, loop ? -1 : 0);
        }
        if (ch < 0) return 0;
    }
    if (static_cast<size_t>(ch) >= owner_.size()) owner_.resize(static_cast<size_t>(ch) + 1, 0);
    Mix_Volume(ch, MixVolume(volume));
    int voice = nextVoice_++;
    owner_[static_cast<size_t>(ch)] = voice;
    voices_[voice] = VoiceInfo{ch, false};
    if (allPaused_) Mix_Pause(ch);
    return voice;
}

void SdlAudio::Stop(int voice) {
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_HaltChannel(ch);
    voices_.erase(voice);
}

void SdlAudio::SetVolume(int voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

void SdlAudio::SetPaused(int voice, bool paused) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    voices_[voice].paused = paused;
    if (paused) Mix_Pause(ch);
    else if (!allPaused_) Mix_Resume(ch);
}

bool SdlAudio::IsPlaying(int voice) const {
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudio::SetAllPaused(bool paused) {
    if (!open_ || paused == allPaused_) return;
    allPaused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    for (auto& [voice, info] : voices_) {
        int ch = ChannelOf(voice);
        if (ch >= 0 && !info.paused) Mix_Resume(ch);
    }
}

}  // namespace sdl
