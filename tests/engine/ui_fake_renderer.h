/*
 * Stands in for a real renderer by storing the calls it receives, so a test can compare them
 * afterwards. Filled polygons and rectangles end up in the same list, while `order` keeps the
 * sequence across fills, texts and clips. The recording grows until Clear is called, so it has to
 * be emptied between frames.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

// Records what the interface draws. Text is measured as 0.5 x size per character so wrapping
// and fitting can be checked without a font.
class UiFakeRenderer : public engine::Renderer {
public:
    struct Shape {
        std::vector<engine::Vec2> points;
        engine::Color color;
    };
    struct Label {
        std::string text;
        engine::Vec2 pos;
        engine::TextStyle style;
    };
    engine::Vec2 size{1080, 1920};
    std::vector<Shape> polygons;
    std::vector<Shape> strokes;
    std::vector<Label> texts;
    std::vector<engine::Rect> clips;
    // Strokes are recorded in their own list but not here; circles and gradients leave no trace at
    // all.
    std::vector<std::string> order;  // "poly" / "text" / "clip" / "unclip" as they came

    engine::Vec2 ScreenSize() const override { return size; }
    void BeginFrame(engine::Color) override {}
    void EndFrame() override {}
    void FillPolygon(std::span<const engine::Vec2> pts, engine::Color c) override {
        // The points are copied, since a span does not keep the caller's array alive.
        polygons.push_back({{pts.begin(), pts.end()}, c});
        order.push_back("poly");
    }
    void StrokePolyline(std::span<const engine::Vec2> pts, float, engine::Color c, bool) override {
        strokes.push_back({{pts.begin(), pts.end()}, c});
    }
    void FillCircle(engine::Vec2, float, engine::Color) override {}
    void FillRect(const engine::Rect& r, engine::Color c) override {
        // Stored as its four corners, starting at (x, y), so tests can treat it like any other
        // polygon.
        polygons.push_back({{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}, c});
        order.push_back("poly");
    }
    void FillVerticalGradient(const engine::Rect&, engine::Color, engine::Color) override {}
    void DrawText(const std::string& s, engine::Vec2 pos, const engine::TextStyle& st) override {
        texts.push_back({s, pos, st});
        order.push_back("text");
    }
    engine::Vec2 MeasureText(const std::string& s, const engine::TextStyle& st) override {
        // Four characters at size 40 measure 80 x 40. size() counts bytes, so a character of
        // several UTF-8 bytes counts several times.
        return {0.5f * st.size * static_cast<float>(s.size()), st.size};
    }
    void PushClip(const engine::Rect& r) override {
        clips.push_back(r);
        order.push_back("clip");
    }
    // The rectangle stays in `clips`; only `order` shows where the clip ended.
    void PopClip() override { order.push_back("unclip"); }
    void Clear() {
        polygons.clear();
        strokes.clear();
        texts.clear();
        clips.clear();
        order.clear();
    }
};
