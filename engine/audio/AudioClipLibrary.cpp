/*
 * Keeps sound clips by name and fills that table from samples in memory or from a folder of .wav
 * and .ogg files. LoadFolder passes each file through Register, with a length that WavLength works
 * out from the file's chunk headers without decoding any sound. Clips are handed out as shared
 * pointers, so registering a name again replaces the entry while earlier holders keep their old
 * clip.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/core/Log.h"

namespace engine {

AudioClipLibrary& AudioClipLibrary::Current() {
    // Serves callers while no engine is current. Clips registered here stay here; they are not
    // carried over to an engine's library.
    static AudioClipLibrary fallback;
    Engine* eng = Engine::CurrentOrNull();
    if (!eng) return fallback;
    auto* lib = eng->GetService<AudioClipLibrary>();
    if (!lib) {
        auto made = std::make_shared<AudioClipLibrary>();
        lib = made.get();
        eng->SetService<AudioClipLibrary>(std::move(made));
    }
    return *lib;
}

AudioClipRef AudioClipLibrary::Register(const std::string& name, const std::string& path, float length) {
    auto clip = std::make_shared<AudioClip>(AudioClip{name, path, std::max(0.0f, length), nullptr, 0});
    clips_[name] = clip;
    return clip;
}

AudioClipRef AudioClipLibrary::RegisterSamples(const std::string& name, std::vector<int16_t> samples, int sampleRate) {
    // Without a usable rate the samples are dropped and only the name is kept, which also avoids
    // dividing by zero below. Otherwise 22050 samples at 44100 per second give 0.5 s.
    if (sampleRate <= 0) return Register(name);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    clip->samples = std::make_shared<const std::vector<int16_t>>(std::move(samples));
    clip->sampleRate = sampleRate;
    clips_[name] = clip;
    return clip;
}

AudioClipRef AudioClipLibrary::Get(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<AudioClipRef> AudioClipLibrary::All() const {
    std::vector<AudioClipRef> out;
    for (auto& [n, c] : clips_) out.push_back(c);
    return out;
}

int AudioClipLibrary::LoadFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Log::Warningf("no sound folder at {}", dir);
        return 0;
    }
    int n = 0;
    // Looks at direct entries only. With the error code, a folder that cannot be opened gives an
    // empty loop instead of an exception.
    for (auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        std::string ext = e.path().extension().string();
        if (ext != ".wav" && ext != ".ogg") continue;
        std::string path = e.path().string();
        // The name is the file name without its extension, so tap.wav and tap.ogg share one entry:
        // both are counted, and the one visited last stays. An .ogg file gets length 0, meaning
        // unknown.
        Register(e.path().stem().string(), path, ext == ".wav" ? WavLength(path) : 0);
        ++n;
    }
    return n;
}

namespace {
// Lowest byte first: 44 AC 00 00 in hex gives 68 + 172 * 256 = 44100. The top byte is made
// unsigned before its shift so that it cannot run into an int's sign bit.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
}  // namespace

float AudioClipLibrary::WavLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char hdr[12];
    if (!in.read(reinterpret_cast<char*>(hdr), 12)) return 0;
    if (std::memcmp(hdr, "RIFF", 4) != 0 || std::memcmp(hdr + 8, "WAVE", 4) != 0) return 0;
    uint32_t byteRate = 0;
    // Walk the chunks; a truncated or odd file just reports an unknown length.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char ch[8];
        if (!in.read(reinterpret_cast<char*>(ch), 8)) return 0;
        uint32_t size = Le32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
            byteRate = Le32(fmt + 8);
            // Skips what is left of the chunk after the 16 bytes read, plus the padding byte that
            // follows an odd size; otherwise the next header would be read from the wrong place.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(ch, "data", 4) == 0) {
            // Data bytes over bytes per second: 176400 / 88200 gives 2 s. A data chunk met before
            // any fmt chunk has no rate yet and gives 0.
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
        if (!in) return 0;
    }
    // Reached after 64 chunks without a data chunk, a limit that bounds the work on a malformed
    // file.
    return 0;
}

}  // namespace engine
