#pragma once
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"

namespace engine {

// What a drawable needs to put itself on the screen.
struct RenderContext {
    Renderer& renderer;
    Affine view;        // world units -> screen pixels (camera and letterbox applied)
    float alpha = 1;    // multiplied into every colour (fades of a parent group)
};

// A component that draws. World drawables are drawn by the render system after sorting by
// sortingOrder (then hierarchy order); drawables under an OverlayLayer (the UI canvas) are
// drawn by that layer, on top of the world.
class Drawable : public Component {
public:
    int sortingOrder = 0;
    virtual void Draw(RenderContext& ctx) = 0;
};

// A layer drawn over the world in sortingOrder: the UI canvas, a full-screen ad, the frame-time
// overlay. It draws its own subtree.
class OverlayLayer : public Component {
public:
    int sortingOrder = 0;
    virtual void DrawOverlay(Renderer& renderer) = 0;
};

}  // namespace engine
