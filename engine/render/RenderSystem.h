#pragma once
#include <cstdint>
#include <vector>

#include "engine/System.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"

namespace engine {

class Camera;
class Drawable;
class Engine;
class OverlayLayer;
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
    void SetRenderer(Renderer* r) {
        renderer_ = r;
        underCalls_ = 0;
        underRefused_ = 0;
        kept_.clear();
    }
    // The colour of the bars around a letterboxed view.
    Color letterboxColor{0, 0, 0, 1};

    void Tick(float deltaTime, float unscaledDeltaTime) override;
    // Draws one frame now.
    void Render();

    // On: a frame is first recorded and compared with the last one drawn; the renderer is not
    // called at all when nothing on screen changed, and is asked to redraw only the changed
    // areas when it can (Renderer::BeginPartialFrame). Off (the default): every frame is drawn.
    void SetRedrawOnlyChanges(bool on);
    // The last Render found the frame the same as the one on screen and did not draw it: no
    // colour, text or clip changed, and nothing moved or grew by more than this many pixels
    // (while it still moves: what has come to rest is drawn exactly).
    static constexpr float kInvisibleMotion = 0.25f;
    bool lastFrameUnchanged() const { return unchanged_; }
    // The areas the last drawn frame redrew; empty when it was drawn whole.
    const std::vector<Rect>& lastChangedAreas() const { return areas_; }
    // How many first calls of the last drawn frame its areas started from the renderer's under
    // picture with (Renderer::BeginUnder) instead of drawing them; 0 when none.
    size_t lastCallsUnder() const { return fromUnder_; }
    // The calls the last Render recorded, whether or not it drew them; empty while every frame
    // is drawn.
    const DrawList& lastRecorded() const { return recordedIsDrawn_ ? drawn_ : recorded_; }
    // The output no longer shows the last frame (a window exposed or resized): draw the next whole.
    void Invalidate() { drawnValid_ = false; }

    int worldDrawnLastFrame() const { return worldDrawn_; }
    // Of those, how many took their calls from the frame before (Drawable::DrawingKey).
    int worldCopiedLastFrame() const { return worldCopied_; }
    int overlaysDrawnLastFrame() const { return overlaysDrawn_; }
    static RenderSystem* Current();

    // One drawable of the world as the frame found it: its depth and its place in the walk.
    struct Item {
        Drawable* drawable;
        float depth;
        size_t order;
    };

private:
    void DrawFrame(Renderer& out);
    // Brings the renderer's under picture in line with next_, whose first `shared` calls are
    // drawn_'s, and says how many first calls of next_ it holds.
    size_t UpdateUnder(size_t shared, bool whole);
    // Draws next_'s calls from..to into the under picture, in each area or over the whole screen.
    bool DrawUnder(std::span<const Rect> areas, size_t from, size_t to, bool fresh);

    // Records one world drawable into next_, from the calls it made last frame where its key
    // is the same.
    void Record(const Item& it, RenderContext& ctx);

    Renderer* renderer_;
    int worldDrawn_ = 0;
    int worldCopied_ = 0;
    int overlaysDrawn_ = 0;
    bool onlyChanges_ = false;
    bool unchanged_ = false;
    bool drawnValid_ = false;  // drawn_ is what the renderer's output shows
    DrawList drawn_, next_;
    DrawList recorded_;  // the last frame's calls when that frame was not drawn
    bool recordedIsDrawn_ = false;  // the last frame was drawn: its calls are drawn_
    std::vector<Rect> areas_;
    size_t underCalls_ = 0;  // how many first calls of drawn_ the renderer's under picture holds
    size_t lastShared_ = 0;  // how many first calls the last drawn frame shared with the one before
    size_t fromUnder_ = 0;
    // Drawn frames left before a renderer that refused a fresh under picture is asked again.
    static constexpr int kUnderRetry = 120;
    int underRefused_ = 0;
    std::vector<Item> world_;
    std::vector<OverlayLayer*> overlays_;
    // The last walk's result and the scene structure it was made for.
    std::vector<Item> found_;
    std::vector<OverlayLayer*> foundOverlays_;
    uint64_t foundVersion_ = 0;
    const Engine* foundEngine_ = nullptr;
    bool foundValid_ = false;
    // Per drawable of the walk (by its place in it): the key it was last recorded with and
    // where its calls went, in the list of that generation. Kept for a view, screen size and
    // renderer; any other drops them.
    struct Kept {
        uint64_t list = 0;
        uint32_t first = 0, count = 0;
        DrawKey key;
    };
    std::vector<Kept> kept_;
    DrawKey key_;
    Affine keptView_;
    Rect keptScreen_;  // the renderer's screen size, then Screen's
    const Renderer* keptRenderer_ = nullptr;
};

}  // namespace engine
