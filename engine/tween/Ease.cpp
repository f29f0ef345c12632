/*
 * Maps linear progress to eased progress by closed formulas that run from 0 to 1. The Back and
 * Elastic curves leave that range on the way, so callers must accept values below 0 or above 1.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kBack = 1.70158f;
// Four parabolas joined at t = 1/2.75, 2/2.75 and 2.5/2.75. Each later one is shifted to its own
// low point: t = 1.5/2.75 becomes 0 and gives 0.75.
float Bounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // Besides limiting the input, this pins the ends exactly: the OutElastic formula alone would
    // give about 1.0005 at t = 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float pi = 3.14159265f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 + 4 * (t - 1) * (t - 1) * (t - 1);
        case Ease::InSine: return 1 - std::cos(t * pi / 2);
        case Ease::OutSine: return std::sin(t * pi / 2);
        case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: { float u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
        case Ease::InOutBack: {
            float s = kBack * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::OutBounce: return Bounce(t);
        case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * pi / 3)) + 1;
    }
    return t;
}

}  // namespace engine
