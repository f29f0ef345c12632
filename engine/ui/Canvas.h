#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Drawable.h"

namespace engine {

class Button;
class Graphic;
class IPointerHandler;
class RectTransform;

// The interface layer over the world. Its subtree is laid out in canvas units (y up, origin at
// the canvas centre, size = screen / scale factor of the CanvasScaler on the same object) and
// drawn in hierarchy order: parents before children, siblings in order, so later siblings lie on
// top. Pointer hits go to the topmost raycast target under the point and then to the nearest
// pointer handler on it or its parents; a target without a handler above it still swallows the
// pointer, so a panel's backdrop keeps presses from reaching the world behind it.
//
// A canvas nested in another is drawn by itself, not as part of its parent.
class Canvas : public ComponentOf<Canvas, OverlayLayer>, public PointerRaycaster {
public:
    Canvas() = default;
    Canvas(const Canvas& o);
    ~Canvas() override;

    // Pixels per canvas unit.
    float scaleFactor() const;
    Vec2 size() const;
    // The canvas rectangle in the canvas object's space.
    Rect rootRect() const;
    // Canvas object space -> screen pixels (top left origin, y down).
    Affine CanvasToScreenMatrix() const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const { return CanvasToScreenMatrix().Apply(canvasPoint); }
    Vec2 ScreenToCanvas(Vec2 screen) const { return CanvasToScreenMatrix().Inverse().Apply(screen); }
    // World transform of any object under the canvas -> screen pixels.
    Affine ViewMatrix() const;

    // Re-applies every rectangle of the subtree (inactive ones too) and the buttons' looks.
    void ForceUpdateCanvas();
    // The same for the active part only (what each frame, each draw and each hit test do).
    void Layout(bool includeInactive);
    // The topmost raycast target under a screen point, or null.
    Graphic* RaycastGraphic(Vec2 screen) const;

    void DrawOverlay(Renderer& renderer) override;
    int Priority() const override { return 1000 + sortingOrder; }
    IPointerHandler* Raycast(Vec2 screen, GameObject** hitObject) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override { Layout(false); }

    // The canvas an object belongs to (the nearest one above it), or null.
    static Canvas* Of(const GameObject* go);

private:
    void Register();
    void Unregister();
    // One piece of a layout pass: a rectangle laid out inside the one of an earlier step (or
    // the canvas's, or none), or a button's look refreshed.
    struct LayoutStep {
        RectTransform* rect = nullptr;
        Button* button = nullptr;
        int parent = kNoRect;
    };
    static constexpr int kRootRect = -1, kNoRect = -2;
    void CollectLayout(GameObject* go, int parent, bool includeInactive);

    Input* registeredWith_ = nullptr;
    // The subtree's layout steps in the order of a walk from the top, kept while the scenes'
    // structure stays the same: the layout runs several times a frame over an unchanged tree.
    std::vector<LayoutStep> layout_;
    uint64_t layoutVersion_ = 0;
    bool layoutKept_ = false;
    bool layoutInactive_ = false;
};

}  // namespace engine
