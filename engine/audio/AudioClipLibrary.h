#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// The clips registered by name for the current engine. Registering a name again replaces its
// clip (the lookup is exact and case-sensitive).
class AudioClipLibrary {
public:
    static AudioClipLibrary& Current();

    AudioClipRef Register(const std::string& name, const std::string& path = {}, float length = 0);
    // A clip played from samples held in memory (mono, 16-bit); its length follows from them.
    // A sample rate of 0 or less registers a name-only clip.
    AudioClipRef RegisterSamples(const std::string& name, std::vector<int16_t> samples, int sampleRate);
    AudioClipRef Get(const std::string& name) const;
    std::vector<AudioClipRef> All() const;
    // Registers every .wav and .ogg file of dir under its file name without the extension; WAV
    // lengths are read from their headers. Returns how many were registered; a missing folder
    // registers none and logs it.
    int LoadFolder(const std::string& dir);
    void Clear() { clips_.clear(); }

    // Seconds of audio in a WAV file, 0 when it cannot be read.
    static float WavLength(const std::string& path);

private:
    std::map<std::string, AudioClipRef> clips_;
};

}  // namespace engine
