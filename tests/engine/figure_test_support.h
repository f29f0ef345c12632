#pragma once
// Shared by the figure tests: a renderer that keeps what it was asked to draw, and a small
// figure document whose timings the tests know exactly.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace figure_test {

struct DrawnShape {
    std::vector<engine::Vec2> points;
    engine::Color color;
    bool stroke = false;
};

class CaptureRenderer : public engine::Renderer {
public:
    std::vector<DrawnShape> shapes;
    engine::Vec2 ScreenSize() const override { return {1080, 1920}; }
    void BeginFrame(engine::Color) override { shapes.clear(); }
    void EndFrame() override {}
    void FillPolygon(std::span<const engine::Vec2> pts, engine::Color c) override {
        shapes.push_back({{pts.begin(), pts.end()}, c, false});
    }
    void StrokePolyline(std::span<const engine::Vec2> pts, float, engine::Color c, bool) override {
        shapes.push_back({{pts.begin(), pts.end()}, c, true});
    }
    void FillCircle(engine::Vec2, float, engine::Color) override {}
    void FillRect(const engine::Rect&, engine::Color) override {}
    void FillVerticalGradient(const engine::Rect&, engine::Color, engine::Color) override {}
    void DrawText(const std::string&, engine::Vec2, const engine::TextStyle&) override {}
    engine::Vec2 MeasureText(const std::string&, const engine::TextStyle&) override { return {}; }
    void PushClip(const engine::Rect&) override {}
    void PopClip() override {}
};

// bones: root > arm (1, 0) > hand (1, 0); slots in draw order: back (root), arm, hand.
// "swing": 1 s, events at 0, 0.25, 0.5 and 1.0 (two at 0.5, in document order a then b).
// "spin": looping 0.5 s, one event at 0.2. "wave": keys only the hand.
inline const char* kTestFigure = R"({
  "figure": "test_rig",
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 1},
    {"name": "hand", "parent": "arm", "x": 1}
  ],
  "slots": [
    {"name": "back", "bone": "root", "attachment": "plate"},
    {"name": "arm", "bone": "arm", "attachment": "stick", "color": "#ff0000"},
    {"name": "hand", "bone": "hand", "attachment": "glove"}
  ],
  "skins": [
    {"name": "default", "attachments": [
      {"slot": "back", "name": "plate", "shapes": [{"poly": [0,0, 1,0, 1,1], "fill": "#ffffff"}]},
      {"slot": "arm", "name": "stick", "shapes": [{"rrect": [0.5, 0, 1, 0.2, 0.05], "fill": "#ffffff", "w": 0.05}]},
      {"slot": "hand", "name": "glove", "shapes": [{"circle": [0, 0, 0.2], "fill": "#00ff00"}]}
    ]},
    {"name": "head/head_1", "attachments": [
      {"slot": "hand", "name": "glove", "shapes": [{"poly": [0,0, 0.1,0, 0.1,0.1], "fill": "#0000ff"}]}
    ]},
    {"name": "weapon/weapon_2", "attachments": [
      {"slot": "arm", "name": "stick", "shapes": [{"poly": [0,0, 2,0, 2,2], "fill": "#123456"}]}
    ]},
    {"name": "weapon/weapon_3", "attachments": [
      {"slot": "arm", "name": "stick", "shapes": [{"poly": [0,0, 3,0, 3,3], "fill": "#654321"}]}
    ]}
  ],
  "animations": [
    {"name": "swing", "duration": 1.0,
     "bones": [{"bone": "arm", "rotate": [[0, 0], [1, 90]], "translate": [[0, 0, 0], [1, 0, 2]]}],
     "events": [[0.5, "a"], [0, "start"], [0.25, "quarter"], [0.5, "b"], [1.0, "end"]]},
    {"name": "spin", "duration": 0.5,
     "bones": [{"bone": "root", "rotate": [[0, 0], [0.5, 360, "linear"]]}],
     "events": [[0.2, "tick"]]},
    {"name": "wave", "duration": 0.4,
     "bones": [{"bone": "hand", "rotate": [[0, 0], [0.4, 45]]}],
     "slots": [{"slot": "hand", "attachment": [[0, null], [0.2, "glove"]]}]},
    {"name": "empty", "duration": 0}
  ]
})";

}  // namespace figure_test
