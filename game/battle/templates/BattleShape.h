#pragma once
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/tween/Tween.h"

// A flat shape of the battlefield in its object's space: a rounded box, or a polygon, with a
// fill, an optional second fill for its lower half (shading) and a dark outline.
class BattleShape : public engine::ComponentOf<BattleShape, engine::Drawable>, public engine::IAlpha {
public:
    engine::Vec2 size{1, 1};
    engine::Vec2 offset{};
    float corner = 0.1f;
    std::vector<engine::Vec2> points;  // when set, drawn instead of the box
    engine::Color fill{1, 1, 1, 1};
    engine::Color shade{0, 0, 0, 0};   // lower half, alpha 0 for none
    engine::Color outline{0.16f, 0.12f, 0.22f, 1};
    float outlineWidth = 0.08f;  // world units, 0 for none
    float alpha = 1;

    void Draw(engine::RenderContext& ctx) override;
    bool DrawingKey(engine::DrawKey& key) const override;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};
