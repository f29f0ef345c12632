#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

namespace shots {

// A page of figures for the docs: each figure of a set stands in its own cell with its name
// under it. The figures themselves are ordinary world figures seen by a camera; this layer adds
// the title and the labels over them.
class FigureSheet : public engine::ComponentOf<FigureSheet, engine::OverlayLayer> {
public:
    struct Label {
        std::string text;
        engine::Vec2 world;  // centre of the text, in world units
        float size = 1;      // relative to the sheet's label size
    };
    std::string title;
    std::vector<Label> labels;

    void DrawOverlay(engine::Renderer& renderer) override;

    // Which set: "enemies" (every monster, then the other occupants) or "heroes" (the hero of
    // each weapon kind with several heads). The window's shape for it, width over height.
    static bool Known(const std::string& set);
    static float Aspect(const std::string& set);
    // Registers the scene "FigureSheet" for that set and loads it. False (logged) for a set that
    // does not exist or whose figures are missing.
    static bool Build(const std::string& set);
};

}  // namespace shots
