/*
 * Finds a full-turn angle: acos covers only 0 to 180, and the sign of the cross product picks the
 * half.
 */
#include "game/foundation/KVMaths.h"

#include <algorithm>
#include <cmath>

namespace Corvane::Tools {

float KVMaths::AngleBetween(engine::Vec2 a, engine::Vec2 b) {
    double d = std::sqrt(static_cast<double>(a.SqrLength()) * static_cast<double>(b.SqrLength()));
    float angle = 0;
    if (d >= 1e-15) {
        // Rounding can push the quotient past 1, where acos gives NaN.
        double c = std::clamp(static_cast<double>(engine::Vec2::Dot(a, b)) / d, -1.0, 1.0);
        angle = static_cast<float>(std::acos(c)) * 57.29578f;
    }
    if (a.x * b.y - a.y * b.x > 0) return 360 - angle;
    return angle;
}

}  // namespace Corvane::Tools
