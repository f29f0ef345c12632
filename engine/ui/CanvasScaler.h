#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// Scales a canvas with the screen: one canvas unit is one pixel of the reference resolution.
// matchWidthOrHeight 0 keeps the reference width across the screen (the height follows the
// aspect), 1 keeps the reference height; values between blend the two geometrically.
class CanvasScaler : public ComponentOf<CanvasScaler> {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;

    // Pixels per canvas unit on a screen of that size (the current screen when omitted).
    float ScaleFactorFor(Vec2 screenPixels) const;
    float scaleFactor() const;
};

}  // namespace engine
