/*
 * Derives pixels per canvas unit from the screen size, with 1 for sizes that are not positive.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/render/Screen.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float m = Clamp01(matchWidthOrHeight);
    float byWidth = std::log2(screen.x / referenceResolution.x);
    float byHeight = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms makes opposite ratios cancel: width 2, height 0.5 and m 0.5 average to
    // 0, giving factor 1.
    return std::exp2(Lerp(byWidth, byHeight, m));
}

float CanvasScaler::scaleFactor() const { return ScaleFactorFor(Screen::size()); }

}  // namespace engine
