#pragma once
#include "engine/figure/Figure.h"

namespace engine {

// A figure drawn inside the UI canvas. Figure data is authored in world units; unitScale says
// how many canvas units one figure unit covers (the canvas is y-up, like world space).
class UIFigure : public ComponentOf<UIFigure, Figure> {
public:
    float unitScale = 100;

protected:
    Affine UnitMatrix() const override { return {unitScale, 0, 0, unitScale, 0, 0}; }
};

}  // namespace engine
