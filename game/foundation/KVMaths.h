#pragma once
#include "engine/core/Math.h"

namespace Corvane::Tools {

class KVMaths {
public:
    // The angle of a measured counter-clockwise from b, 0..360 degrees (y up).
    static float AngleBetween(engine::Vec2 a, engine::Vec2 b);
};

}  // namespace Corvane::Tools
