/*
 * Holds one requested path until the next Tick, which reads the renderer's pixels, writes them as
 * a PNG and counts the outcome as written or failed.
 */
#include "app/shots/ShotCapture.h"

#include <cstdint>
#include <vector>

#include "backends/sdl/PngWriter.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/core/Log.h"

namespace shots {

void ShotCapture::Request(const std::string& path) { path_ = path; }

void ShotCapture::Tick(float, float) {
    if (path_.empty()) return;
    const std::string path = std::move(path_);
    // A moved-from string has an unspecified value; clearing it makes pending() false and keeps
    // the next Tick from capturing again.
    path_.clear();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string err;
    if (!renderer_.ReadPixels(rgba, w, h)) {
        engine::Log::Errorf("shots: cannot read the frame for '{}'", path);
        ++failed_;
        return;
    }
    if (!sdl::PngWriter::Write(path, rgba.data(), w, h, &err)) {
        engine::Log::Errorf("shots: cannot write '{}': {}", path, err);
        ++failed_;
        return;
    }
    engine::Log::Infof("shots: wrote {} ({} x {})", path, w, h);
    ++written_;
}

}  // namespace shots
