#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Clips the drawing of everything below it to its rectangle (axis-aligned on screen), and
// keeps the pointer from hitting the parts it hides. Scroll areas and paged lists use it.
class RectMask : public ComponentOf<RectMask> {};

}  // namespace engine
