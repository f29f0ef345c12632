#pragma once
#include <string>

#include "engine/render/Drawable.h"

// A number floating in the world (the HP above the hero, an occupant's number): chunky white
// text with a dark outline, sized in world units so it scales with the view.
class BattleLabel : public engine::ComponentOf<BattleLabel, engine::Drawable> {
public:
    std::string text;
    float size = 0.9f;  // world units
    engine::Color color{1, 1, 1, 1};
    engine::Color outlineColor{0.12f, 0.08f, 0.18f, 1};
    float outline = 0.09f;  // world units

    void Draw(engine::RenderContext& ctx) override;
};
