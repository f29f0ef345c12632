#pragma once
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class ShapeKind { Rectangle, RoundedRectangle, Circle, Polygon };

// A flat shape in the world: a rectangle (rounded or not) or an ellipse of size centred on offset,
// or a polygon of points (object space). Filled with fillColor, outlined with outlineColor at
// outlineWidth world units (0 for none), all multiplied by alpha.
class ShapeRenderer : public ComponentOf<ShapeRenderer, Drawable>, public IAlpha {
public:
    ShapeKind shape = ShapeKind::Rectangle;
    Vec2 size{1, 1};
    Vec2 offset{};
    float cornerRadius = 0.15f;  // world units, rounded rectangles
    std::vector<Vec2> points;    // polygons
    bool fill = true;
    Color fillColor{1, 1, 1, 1};
    Color outlineColor{0.1f, 0.1f, 0.15f, 1};
    float outlineWidth = 0;
    float alpha = 1;

    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }

    // The outline in object space (what is filled and stroked).
    std::vector<Vec2> LocalOutline() const;
    void Draw(RenderContext& ctx) override;
};

}  // namespace engine
