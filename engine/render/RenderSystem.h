#pragma once
#include "engine/System.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class Renderer;

// Draws a frame in the render phase: the main camera's background, the world's drawables sorted
// by sortingOrder, then depth (larger world z first, so smaller z lands on top), then hierarchy
// order; drawables under an OverlayLayer are left to it. Then every active OverlayLayer in
// sortingOrder. Without a camera the world is not drawn, only the overlays. Without a renderer
// nothing happens (tools, most tests).
class RenderSystem : public System {
public:
    explicit RenderSystem(Renderer* renderer = nullptr) : renderer_(renderer) {}
    Renderer* renderer() const { return renderer_; }
    void SetRenderer(Renderer* r) { renderer_ = r; }
    // The colour of the bars around a letterboxed view.
    Color letterboxColor{0, 0, 0, 1};

    void Tick(float deltaTime, float unscaledDeltaTime) override;
    // Draws one frame now.
    void Render();

    int worldDrawnLastFrame() const { return worldDrawn_; }
    int overlaysDrawnLastFrame() const { return overlaysDrawn_; }
    static RenderSystem* Current();

private:
    Renderer* renderer_;
    int worldDrawn_ = 0;
    int overlaysDrawn_ = 0;
};

}  // namespace engine
