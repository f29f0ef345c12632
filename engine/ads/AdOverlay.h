#pragma once
#include "engine/input/Input.h"
#include "engine/input/PointerHandler.h"
#include "engine/render/Drawable.h"

namespace engine {

class AdNetwork;

// What the simulated ad network looks like in the window: a full-screen ad covers the screen as
// a clearly labelled test ad with a close button (a rewarded one counts down to its reward and
// may be closed early), and visible banners draw a labelled strip at the bottom. While a
// full-screen ad shows, every press goes to it.
class AdOverlay : public ComponentOf<AdOverlay, OverlayLayer>, public PointerRaycaster, public IPointerHandler {
public:
    AdOverlay() { sortingOrder = 100000; }
    void OnEnable() override;
    void OnDisable() override;
    void DrawOverlay(Renderer& renderer) override;
    int Priority() const override { return 1000000; }
    IPointerHandler* Raycast(Vec2 screen, GameObject** hitObject) override;
    void OnPointerClick(const PointerEvent& e) override;
    // The close button's rectangle on a screen of this size.
    static Rect CloseButton(Vec2 screen);

private:
    AdNetwork* Network() const;
};

}  // namespace engine
