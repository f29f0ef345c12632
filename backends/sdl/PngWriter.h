#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sdl {

// A small PNG encoder (8-bit RGBA, no interlacing) for screenshots.
class PngWriter {
public:
    // rgba: width*height*4 bytes, top row first. Empty on bad sizes.
    static std::vector<uint8_t> Encode(const uint8_t* rgba, int width, int height);
    // Encodes and writes the file crash-safely; false with a reason in *error.
    static bool Write(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error = nullptr);
};

}  // namespace sdl
