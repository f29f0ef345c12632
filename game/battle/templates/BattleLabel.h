#pragma once
#include <limits>
#include <string>

#include "engine/render/Drawable.h"

// A number floating in the world (the HP above the hero, an occupant's number): chunky white
// text with a dark outline, sized in world units so it scales with the view.
//
// A label may be given a place of its own by the room it stands in: a lane (fitLeft..fitRight,
// in its own units along x) that the text never reaches past, a lift to another row and a text
// height (fitSize) below its own size. It slides along the lane when it would stick out of one
// end and is set smaller only when it is still wider than the lane.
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
    // Drawn this far above the label's own position (its units): another row on a crowded floor.
    float lift = 0;
    // The text height the room leaves it (its units); at most its size is used.
    float fitSize = kNoLimit;
    // The number of the occupant the next drop on its floor meets, on a floor of several: drawn
    // in gold that pulses, so which one comes next (and that more are left) reads at a glance.
    // Only the colour changes; the box the room arranged stays the same.
    bool marked = false;
    static constexpr engine::Color kMarkDim{1.0f, 0.74f, 0.12f, 1};
    static constexpr engine::Color kMarkBright{1.0f, 0.93f, 0.5f, 1};

    // Screen rectangle of the text as last drawn (empty before the first draw), and the font's
    // pixel size it was drawn at.
    engine::Rect lastDrawn{};
    float lastPixelSize = 0;

    // Back to its own place and size (a label that no room lays out).
    void ClearLane() {
        fitLeft = -kNoLimit;
        fitRight = kNoLimit;
        lift = 0;
        fitSize = kNoLimit;
        marked = false;
    }
    void Draw(engine::RenderContext& ctx) override;
    // A marked label's colour follows the clock: it has no key.
    bool DrawingKey(engine::DrawKey& key) const override;

private:
    // The last fit to the lane (the font's size, the outline, the place and the measured box),
    // kept while what it was made from stays: a marked label is drawn every frame for its colour
    // alone.
    engine::DrawKey fitFor_;
    const engine::Renderer* fitBy_ = nullptr;
    float fitPx_ = 0, fitOutline_ = 0;
    engine::Vec2 fitAt_, fitBox_;
};
