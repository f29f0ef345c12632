#pragma once
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

// A renderer that draws nothing and notes how far the drawing reaches: a picture's bounds
// before it is drawn into a surface of its own. Every shape's reach includes its feathered
// edge, a stroke's its widest miter; texts are measured by the renderer that will draw them.
class PictureBounds : public engine::Renderer {
public:
    explicit PictureBounds(engine::Renderer& measure) : measure_(measure) {}

    bool empty() const { return !(x0 <= x1 && y0 <= y1); }
    // False when something reaches beyond where pixels can be, or nothing is drawn at all.
    bool finite() const { return !empty() && std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1); }
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;

    engine::Vec2 ScreenSize() const override { return measure_.ScreenSize(); }
    void BeginFrame(engine::Color) override {}
    void EndFrame() override {}
    void FillPolygon(std::span<const engine::Vec2> points, engine::Color color) override;
    void FillPolygonColors(std::span<const engine::Vec2> points, std::span<const engine::Color> colors) override;
    void StrokePolyline(std::span<const engine::Vec2> points, float width, engine::Color color, bool closed) override;
    void FillCircle(engine::Vec2 center, float radius, engine::Color color) override;
    void FillRect(const engine::Rect& r, engine::Color color) override;
    void FillVerticalGradient(const engine::Rect& r, engine::Color top, engine::Color bottom) override;
    void DrawText(const std::string& utf8, engine::Vec2 pos, const engine::TextStyle& style) override;
    engine::Vec2 MeasureText(const std::string& utf8, const engine::TextStyle& style) override {
        return measure_.MeasureText(utf8, style);
    }
    // Clips only take away; the bounds stay those of everything drawn.
    void PushClip(const engine::Rect&) override {}
    void PopClip() override {}

private:
    void Add(float ax, float ay, float bx, float by);
    void AddPoints(std::span<const engine::Vec2> points, float margin);
    engine::Renderer& measure_;
};

}  // namespace engine
