/*
 * Opens the sound device and plays clips on it as voices of one mixer. Play turns a clip into a
 * chunk, cached until Shutdown, and adds its samples to the mixer; the device calls MixInto
 * whenever it needs more output. The two sides meet only at the mixer, which is created, used and
 * destroyed under the lock. The chunk maps are used outside that lock, by Play and Shutdown.
 */
#include "backends/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace sdl {

// The hook holds a bare pointer to this object, so it has to be removed before the object goes.
SdlAudio::~SdlAudio() { Shutdown(); }

// Each failing step undoes the ones before it, so a false leaves nothing open and Open can be
// called again.
bool SdlAudio::Open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warningf("audio: no sound device ({}); the game runs silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::Log::Warningf("audio: the mixer cannot open the device ({}); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS) {
        // SDL_mixer converts to the format it was asked for; anything else is not ours to mix.
        engine::Log::Warningf("audio: the device is not 16-bit ({:#x}); the game runs silent", format);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        mixer_ = std::make_unique<AudioMixer>(rate, channels);
    }
    // Kept because ChunkFor compares clips with the device's real rate and channel count, which
    // may differ from those asked for.
    rate_ = rate;
    channels_ = channels;
    engine::Log::Infof("audio: {} Hz, {} channels, 16-bit", rate, channels);
    // No channel of SDL_mixer's plays: the hook's sum is the whole output.
    Mix_HookMusic(&SdlAudio::MixInto, this);
    open_ = true;
    return true;
}

void SdlAudio::MixInto(void* self, Uint8* stream, int len) {
    auto* a = static_cast<SdlAudio*>(self);
    std::lock_guard<std::mutex> g(a->lock_);
    // len is in bytes: 4096 bytes are 2048 samples, or 1024 for each channel in stereo.
    if (a->mixer_) a->mixer_->Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / sizeof(int16_t));
}

// The order matters: first the hook, then the mixer whose voices were given the chunks' samples,
// then the chunks, and the device last. A second call does nothing.
void SdlAudio::Shutdown() {
    if (!open_) return;
    Mix_HookMusic(nullptr, nullptr);  // under the device's lock: no mixing runs after it
    {
        std::lock_guard<std::mutex> g(lock_);
        mixer_.reset();
    }
    for (auto& [n, c] : bank_) Mix_FreeChunk(c);
    for (auto& [p, c] : files_)
        if (c) Mix_FreeChunk(c);
    bank_.clear();
    files_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

// The cache keeps ownership of the chunk returned. A path is looked at before samples.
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
    // Found by name alone, so clips with different samples need different names.
    auto it = bank_.find(clip.name);
    if (it != bank_.end()) return it->second;
    // A 22050 Hz clip on a 44100 Hz device takes the WAV route below, where SDL_mixer converts the
    // rate.
    Mix_Chunk* c = clip.sampleRate == rate_ ? DeviceChunk(*clip.samples, channels_) : nullptr;
    if (!c) {
        auto wav = ToWav(*clip.samples, clip.sampleRate);
        // The final 1 has SDL_mixer close the memory stream; wav itself need only outlive this
        // call, as the chunk gets its own buffer.
        c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    }
    // A failure here is not remembered, so the next Play tries again.
    if (!c) {
        engine::Log::Errorf("audio: the clip '{}' cannot be made: {}", clip.name, Mix_GetError());
        return nullptr;
    }
    bank_[clip.name] = c;
    return c;
}

std::vector<uint8_t> SdlAudio::ToWav(const std::vector<int16_t>& samples, int sampleRate) {
    std::vector<uint8_t> out;
    // WAV numbers are little-endian, so the bytes are pushed lowest first on any machine.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { out.push_back(static_cast<uint8_t>(v)); out.push_back(static_cast<uint8_t>(v >> 8)); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Everything after the first 8 bytes: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header, then the samples. Three samples make 6 data bytes, 42 here and a file of 50.
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per sample frame and bits per sample.
    put32(static_cast<uint32_t>(sampleRate) * 2);
    put16(2);
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (int16_t v : samples) put16(static_cast<uint16_t>(v));
    return out;
}

Mix_Chunk* SdlAudio::DeviceChunk(const std::vector<int16_t>& samples, int channels) {
    if (samples.empty() || channels < 1) return nullptr;
    // Three samples on two channels become 6 values, 12 bytes, each sample repeated side by side.
    const size_t count = samples.size() * static_cast<size_t>(channels);
    auto* pcm = static_cast<int16_t*>(SDL_malloc(count * sizeof(int16_t)));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!pcm || !chunk) {
        // Either may be null here, which SDL_free accepts.
        SDL_free(pcm);
        SDL_free(chunk);
        return nullptr;
    }
    int16_t* out = pcm;
    for (int16_t v : samples)
        for (int c = 0; c < channels; ++c) *out++ = v;
    chunk->allocated = 1;  // Mix_FreeChunk frees both with SDL_free
    chunk->abuf = reinterpret_cast<Uint8*>(pcm);
    chunk->alen = static_cast<Uint32>(count * sizeof(int16_t));
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

// Returns the mixer's voice number, or 0 when nothing plays. The kind is ignored.
int SdlAudio::Play(const engine::AudioClip& clip, engine::AudioKind, float volume, bool loop) {
    if (!open_) return 0;
    // Done before taking the lock, so loading or converting a clip does not hold up the device's
    // thread.
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    std::lock_guard<std::mutex> g(lock_);
    // mixer_ needs no check: open_ is set after it is made and cleared after it is gone. The
    // length is in samples over all channels, not bytes.
    return mixer_->Add(reinterpret_cast<const int16_t*>(chunk->abuf), chunk->alen / sizeof(int16_t), volume, loop);
}

// Like the calls below, does nothing when the device is closed, since there is no mixer then.
void SdlAudio::Stop(int voice) {
    std::lock_guard<std::mutex> g(lock_);
    if (mixer_) mixer_->Remove(voice);
}

void SdlAudio::SetVolume(int voice, float volume) {
    std::lock_guard<std::mutex> g(lock_);
    if (mixer_) mixer_->SetVolume(voice, volume);
}

void SdlAudio::SetPaused(int voice, bool paused) {
    std::lock_guard<std::mutex> g(lock_);
    if (mixer_) mixer_->SetPaused(voice, paused);
}

bool SdlAudio::IsPlaying(int voice) const {
    std::lock_guard<std::mutex> g(lock_);
    return mixer_ && mixer_->IsPlaying(voice);
}

bool SdlAudio::IsPaused(int voice) const {
    std::lock_guard<std::mutex> g(lock_);
    return mixer_ && mixer_->IsPaused(voice);
}

size_t SdlAudio::voiceCount() const {
    std::lock_guard<std::mutex> g(lock_);
    return mixer_ ? mixer_->voiceCount() : 0;
}

void SdlAudio::SetAllPaused(bool paused) {
    std::lock_guard<std::mutex> g(lock_);
    if (mixer_) mixer_->SetAllPaused(paused);
}

}  // namespace sdl
