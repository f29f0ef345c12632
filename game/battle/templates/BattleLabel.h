#pragma once
#include <limits>
#include <string>

#include "engine/render/Drawable.h"

// A number floating in the world (the HP above the hero, an occupant's number): chunky white
// text with a dark outline, sized in world units so it scales with the view.
//
// A label may be given a lane (fitLeft..fitRight, in its own units along x): the text then
// never reaches past it. It is set smaller when it is wider than the lane and slides along it
// when it would stick out of one end, so crowded neighbours never run into each other.
class BattleLabel : public engine::ComponentOf<BattleLabel, engine::Drawable> {
public:
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    std::string text;
    float size = 0.9f;  // world units
    engine::Color color{1, 1, 1, 1};
    engine::Color outlineColor{0.12f, 0.08f, 0.18f, 1};
    float outline = 0.09f;  // world units
    float fitLeft = -kNoLimit;
    float fitRight = kNoLimit;
    // Drawn this far above the label's own position (its units): a second row on a crowded floor.
    float lift = 0;

    // Screen rectangle of the text as last drawn (empty before the first draw), and the font's
    // pixel size it was drawn at.
    engine::Rect lastDrawn{};
    float lastPixelSize = 0;

    void ClearLane() {
        fitLeft = -kNoLimit;
        fitRight = kNoLimit;
    }
    void Draw(engine::RenderContext& ctx) override;
};
