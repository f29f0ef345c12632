#pragma once
#include <string>

#include "engine/System.h"

namespace sdl {
class SdlRenderer;
}

namespace shots {

// Writes the frame just drawn to a PNG. Added to the render phase after the game's own
// renderer, so it sees the finished picture before the window presents it.
class ShotCapture : public engine::System {
public:
    explicit ShotCapture(sdl::SdlRenderer& renderer) : renderer_(renderer) {}

    // The next rendered frame goes to path (a request made earlier and not yet served is replaced).
    void Request(const std::string& path);
    bool pending() const { return !path_.empty(); }
    int written() const { return written_; }
    int failed() const { return failed_; }

    void Tick(float deltaTime, float unscaledDeltaTime) override;

private:
    sdl::SdlRenderer& renderer_;
    std::string path_;
    int written_ = 0;
    int failed_ = 0;
};

}  // namespace shots
