#pragma once
#include "engine/render/Drawable.h"

namespace sdl {

// The developer's frame-time panel in the top left corner (toggled with F3), averaged over half
// a second: the frames per second as they came (the time between frame starts, sleeps included)
// and how many of them were drawn (the others showed the same picture and were not redrawn),
// the process's processor time per frame (every thread, the sleeps cost none), and the
// milliseconds of game logic and of rendering.
class FrameTimeOverlay : public engine::ComponentOf<FrameTimeOverlay, engine::OverlayLayer> {
public:
    FrameTimeOverlay() { sortingOrder = 1 << 30; }
    bool visible = false;

    // One frame: the wall time since the previous frame began and the processor time the
    // process used meanwhile, the parts of its own work spent in logic and in rendering
    // (seconds), and whether it was drawn.
    void AddFrame(double intervalSeconds, double cpuSeconds, double logicSeconds, double renderSeconds, bool drawn);
    void DrawOverlay(engine::Renderer& renderer) override;

    float fps() const { return fps_; }
    float drawnPerSecond() const { return drawnFps_; }
    float cpuMs() const { return cpuMs_; }
    float logicMs() const { return logicMs_; }
    float renderMs() const { return renderMs_; }

private:
    double accInterval_ = 0, accCpu_ = 0, accLogic_ = 0, accRender_ = 0;
    int frames_ = 0, drawn_ = 0;
    float fps_ = 0, drawnFps_ = 0, cpuMs_ = 0, logicMs_ = 0, renderMs_ = 0;
};

}  // namespace sdl
