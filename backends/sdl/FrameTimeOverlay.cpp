/*
 * Gathers frame timings in AddFrame and turns them into averages about twice a second, which
 * DrawOverlay prints in a translucent box. Between updates the drawn figures stay unchanged, so
 * they remain readable.
 */
#include "backends/sdl/FrameTimeOverlay.h"

#include <fmt/format.h>

#include <algorithm>

namespace sdl {

void FrameTimeOverlay::AddFrame(double intervalSeconds, double cpuSeconds, double logicSeconds, double renderSeconds,
                                bool drawn) {
    accInterval_ += std::max(intervalSeconds, 0.0);
    accCpu_ += std::max(cpuSeconds, 0.0);
    accLogic_ += std::max(logicSeconds, 0.0);
    accRender_ += std::max(renderSeconds, 0.0);
    ++frames_;
    if (drawn) ++drawn_;
    // The small tolerance accepts sums that rounding leaves just under half a second. Passing this
    // test also means the time and frame count divided by below are above zero. Thirty frames in
    // 0.5 s give 60 fps.
    if (accInterval_ >= 0.5 - 1e-9) {
        fps_ = static_cast<float>(frames_ / accInterval_);
        drawnFps_ = static_cast<float>(drawn_ / accInterval_);
        cpuMs_ = static_cast<float>(accCpu_ * 1000.0 / frames_);
        logicMs_ = static_cast<float>(accLogic_ * 1000.0 / frames_);
        renderMs_ = static_cast<float>(accRender_ * 1000.0 / frames_);
        accInterval_ = accCpu_ = accLogic_ = accRender_ = 0;
        frames_ = drawn_ = 0;
    }
}

void FrameTimeOverlay::DrawOverlay(engine::Renderer& renderer) {
    if (!visible) return;
    engine::Vec2 screen = renderer.ScreenSize();
    const float px = std::clamp(screen.y / 48.0f, 12.0f, 40.0f);
    engine::TextStyle style;
    style.size = px;
    style.align = engine::TextAlign::Left;
    style.outline = 0;
    style.color = engine::Color(0.85f, 1.0f, 0.85f, 1);
    const std::string lines[4] = {fmt::format("{:.0f} fps, {:.0f} drawn", fps_, drawnFps_),
                                  fmt::format("cpu    {:.2f} ms", cpuMs_), fmt::format("logic  {:.2f} ms", logicMs_),
                                  fmt::format("render {:.2f} ms", renderMs_)};
    float w = 0;
    // The widest line sets the box width, so measuring must use the same style as drawing.
    for (auto& l : lines) w = std::max(w, renderer.MeasureText(l, style).x);
    const float pad = px * 0.4f, lineH = px * 1.25f;
    renderer.FillRect(engine::Rect{pad, pad, w + pad * 2, lineH * 4 + pad}, engine::Color(0, 0, 0, 0.6f));
    // Each y is the middle of its row. With px 20, pad is 8 and lineH 25, so the first row sits at
    // 24.5.
    for (int i = 0; i < 4; ++i)
        renderer.DrawText(lines[i], {pad * 2, pad + lineH * (static_cast<float>(i) + 0.5f) + pad * 0.5f}, style);
}

}  // namespace sdl
