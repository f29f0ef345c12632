#pragma once
#include <memory>
#include <string>

namespace engine {

// A sound the game can play, known by its name ("sfx_tap", "bgm_main"). path is the file a
// backend decodes (empty for clips that exist only by name, as in tests); length is in seconds,
// 0 when unknown.
struct AudioClip {
    std::string name;
    std::string path;
    float length = 0;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
