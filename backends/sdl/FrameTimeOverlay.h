#pragma once
#include "engine/render/Drawable.h"

namespace sdl {

// The developer's frame-time panel in the top left corner (toggled with F3): frames per second,
// and the milliseconds of game logic and of rendering, averaged over half a second.
class FrameTimeOverlay : public engine::ComponentOf<FrameTimeOverlay, engine::OverlayLayer> {
public:
    FrameTimeOverlay() { sortingOrder = 1 << 30; }
    bool visible = false;

    // One finished frame: its wall time, and the parts spent in logic and in rendering (seconds).
    void AddFrame(double frameSeconds, double logicSeconds, double renderSeconds);
    void DrawOverlay(engine::Renderer& renderer) override;

    float fps() const { return fps_; }
    float logicMs() const { return logicMs_; }
    float renderMs() const { return renderMs_; }

private:
    double accFrame_ = 0, accLogic_ = 0, accRender_ = 0;
    int frames_ = 0;
    float fps_ = 0, logicMs_ = 0, renderMs_ = 0;
};

}  // namespace sdl
