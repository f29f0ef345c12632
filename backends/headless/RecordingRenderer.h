#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"

namespace headless {

// A renderer without a screen. It keeps what the last finished frame drew: every primitive with
// its bounds and colour, and every text with its screen position and style, so tests and the
// headless runner can check what the player would see. Texts are measured with a fixed advance
// per character.
class RecordingRenderer : public engine::Renderer {
public:
    enum class Kind { Polygon, Polyline, Circle, Rect, Gradient };
    struct Primitive {
        Kind kind;
        engine::Rect bounds;
        engine::Color color;
    };
    struct TextRecord {
        std::string text;
        engine::Vec2 position;
        engine::TextStyle style;
        // Inside the screen and the clip rectangles in force when it was drawn.
        bool visible = true;
    };
    struct Counts {
        int polygons = 0, polylines = 0, circles = 0, rects = 0, gradients = 0, texts = 0;
        int total() const { return polygons + polylines + circles + rects + gradients + texts; }
    };

    explicit RecordingRenderer(engine::Vec2 screenSize = {1080, 1920}) : size_(screenSize) {}
    void SetScreenSize(engine::Vec2 s) { size_ = s; }

    engine::Vec2 ScreenSize() const override { return size_; }
    void BeginFrame(engine::Color clear) override;
    void EndFrame() override;
    void FillPolygon(std::span<const engine::Vec2> points, engine::Color color) override;
    void StrokePolyline(std::span<const engine::Vec2> points, float width, engine::Color color, bool closed) override;
    void FillCircle(engine::Vec2 center, float radius, engine::Color color) override;
    void FillRect(const engine::Rect& r, engine::Color color) override;
    void FillVerticalGradient(const engine::Rect& r, engine::Color top, engine::Color bottom) override;
    void DrawText(const std::string& utf8, engine::Vec2 pos, const engine::TextStyle& style) override;
    engine::Vec2 MeasureText(const std::string& utf8, const engine::TextStyle& style) override;
    void PushClip(const engine::Rect& r) override;
    void PopClip() override;

    // The last finished frame (the frame being drawn while inside one).
    const std::vector<TextRecord>& texts() const { return inFrame_ ? current_.texts : last_.texts; }
    const std::vector<Primitive>& primitives() const { return inFrame_ ? current_.primitives : last_.primitives; }
    const Counts& counts() const { return inFrame_ ? current_.counts : last_.counts; }
    engine::Color clearColor() const { return inFrame_ ? current_.clear : last_.clear; }
    // The first visible text equal to (or, with partial, containing) s; null when none.
    const TextRecord* FindText(std::string_view s, bool partial = false) const;
    bool HasText(std::string_view s, bool partial = false) const { return FindText(s, partial) != nullptr; }
    long long framesDrawn() const { return frames_; }
    // Pushes without pops at the end of a frame (a drawing that forgot to pop its clip).
    int unbalancedClipsLastFrame() const { return unbalancedClips_; }

private:
    struct Frame {
        std::vector<TextRecord> texts;
        std::vector<Primitive> primitives;
        Counts counts;
        engine::Color clear;
    };
    void Add(Kind kind, engine::Rect bounds, engine::Color color);
    bool Visible(engine::Vec2 p) const;

    engine::Vec2 size_;
    Frame current_, last_;
    std::vector<engine::Rect> clips_;
    bool inFrame_ = false;
    long long frames_ = 0;
    int unbalancedClips_ = 0;
};

}  // namespace headless
