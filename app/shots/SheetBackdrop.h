#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

namespace shots {

// The cells of a figure sheet, drawn behind the figures: a soft panel and a ground shadow each.
class SheetBackdrop : public engine::ComponentOf<SheetBackdrop, engine::Drawable> {
public:
    struct Cell {
        engine::Rect world;      // the cell, world units (y up)
        engine::Vec2 feet;       // where the figure stands
        engine::Color tint{1, 1, 1, 0.12f};
    };
    std::vector<Cell> cells;
    engine::Rect page;           // the whole sheet, for its gradient
    engine::Color top{0.32f, 0.42f, 0.62f, 1}, bottom{0.16f, 0.2f, 0.34f, 1};

    void Draw(engine::RenderContext& ctx) override;
};

}  // namespace shots
