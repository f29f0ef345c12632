#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound the game can play, known by its name ("sfx_tap", "bgm_main"). A backend plays the
// clip's samples when it has some (a sound the game made in code), else decodes path (a file),
// else has nothing to play (clips that exist only by name, as in tests and headless); length is
// in seconds, 0 when unknown.
struct AudioClip {
    std::string name;
    std::string path;
    float length = 0;
    // Mono, 16-bit, sampleRate samples per second; null for a file or a name-only clip.
    std::shared_ptr<const std::vector<int16_t>> samples;
    int sampleRate = 0;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
