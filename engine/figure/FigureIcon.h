#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class FigureData;

// Draws one part of a figure on its own, as an icon: the attachments a skin provides ("weapon/
// weapon_2", "head/head_3") together with what the figure's setup pose shows on the same bones
// (a head's eyes and mouth), fitted and centred in a box. The box maps the unit square to the
// screen with (0,0) at the icon's top left, as sprites are drawn, so shop icons can show exactly
// what the hero will wear.
class FigureIcon {
public:
    // False (nothing drawn) when the figure has no such skin or the skin shows nothing.
    static bool Draw(Renderer& renderer, const Affine& box, const FigureData& data, const std::string& skin,
                     Color tint = {1, 1, 1, 1}, float rotationDeg = 0, float margin = 0.08f);
    // The part's extent in figure units (setup pose, before fitting); empty when there is none.
    static Rect Bounds(const FigureData& data, const std::string& skin, float rotationDeg = 0);
};

}  // namespace engine
