/*
 * Draws the ads that the AdNetwork service reports and claims pointer hits over them. It keeps no
 * ad state of its own: hit testing, clicks and drawing each ask the network anew, and stay idle
 * when there is none. Sizes scale from a screen 1080 wide. The banner heights in Raycast and
 * DrawOverlay have to agree, or presses would not match what is drawn.
 */
#include "engine/ads/AdOverlay.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/ads/AdNetwork.h"
#include "engine/render/Screen.h"

namespace engine {

AdNetwork* AdOverlay::Network() const {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetService<AdNetwork>() : nullptr;
}

void AdOverlay::OnEnable() {
    if (Input* in = Engine::Current().GetSystem<Input>()) in->AddRaycaster(this);
}
void AdOverlay::OnDisable() {
    // Unlike OnEnable, this accepts having no current engine and then skips the removal.
    if (Engine* e = Engine::CurrentOrNull())
        if (Input* in = e->GetSystem<Input>()) in->RemoveRaycaster(this);
}

// On a screen 1080 wide the button is 108 square at x 939.6, y 32.4, which leaves 32.4 free above
// and to its right. Below a width of 440 the minimum of 44 takes over.
Rect AdOverlay::CloseButton(Vec2 s) {
    float size = std::max(44.0f, s.x * 0.1f);
    return {s.x - size * 1.3f, size * 0.3f, size, size};
}

IPointerHandler* AdOverlay::Raycast(Vec2 screen, GameObject** hitObject) {
    AdNetwork* net = Network();
    if (!net) return nullptr;
    Vec2 s = Screen::size();
    bool onBanner = false;
    for (BannerView* b : net->VisibleBanners()) {
        // A 300 x 250 banner counts double: on a 1080 x 1920 screen it is 500 tall, so presses
        // from y 1420 down hit it.
        float h = b->size.y * (s.x / 1080.0f) * (b->size.x >= 1000 ? 1.0f : 2.0f);
        onBanner = onBanner || screen.y >= s.y - h;
    }
    if (!net->Showing() && !onBanner) return nullptr;
    if (hitObject) *hitObject = gameObject();
    return this;
}

void AdOverlay::OnPointerClick(const PointerEvent& e) {
    AdNetwork* net = Network();
    // A click on a banner alone ends here; with a full-screen ad up, clicks outside the button
    // have no effect.
    if (!net || !net->Showing()) return;
    if (CloseButton(Screen::size()).Contains(e.screenPosition)) net->CloseShowing();
}

void AdOverlay::DrawOverlay(Renderer& r) {
    AdNetwork* net = Network();
    if (!net) return;
    Vec2 s = r.ScreenSize();
    float u = s.x / 1080.0f;
    TextStyle label;
    label.outline = 0;
    label.color = Color::Hex(0x263238);
    for (BannerView* b : net->VisibleBanners()) {
        // A width under 1000 selects the medium rectangle: 300 x 250 becomes 600 x 500 at u = 1,
        // centred from x 240 to 840. Wider banners are stretched to the full screen width.
        bool medium = b->size.x < 1000;
        float w = medium ? b->size.x * 2 * u : s.x;
        float h = medium ? b->size.y * 2 * u : b->size.y * u;
        Rect rect{(s.x - w) / 2, s.y - h, w, h};
        r.FillRect(rect, Color::Hex(0xeceff1));
        r.FillRect({rect.x, rect.y, rect.w, 3 * u}, Color::Hex(0x90a4ae));
        label.size = 34 * u;
        r.DrawText(medium ? "Test Ad · medium rectangle" : "Test Ad · banner", rect.Center(), label);
    }
    FullScreenAd* ad = net->Showing();
    if (!ad) return;
    // Painted after the banners, so the full-screen ad covers them.
    r.FillVerticalGradient({0, 0, s.x, s.y}, Color::Hex(0x37474f), Color::Hex(0x102027));
    TextStyle big;
    big.size = 90 * u;
    big.outline = 4 * u;
    std::string kind = ad->format == AdFormat::Rewarded ? "Rewarded video"
                       : ad->format == AdFormat::AppOpen ? "App open ad"
                                                          : "Interstitial";
    r.DrawText("TEST AD", {s.x / 2, s.y * 0.38f}, big);
    big.size = 52 * u;
    big.color = Color::Hex(0xffd54f);
    r.DrawText(kind, {s.x / 2, s.y * 0.46f}, big);
    TextStyle small;
    small.size = 40 * u;
    small.outline = 0;
    small.color = Color::Hex(0xcfd8dc);
    if (ad->format == AdFormat::Rewarded) {
        float left = ad->RewardCountdown();
        // Rounded up, so 4.2 seconds left reads as 5, and 1 stays until the countdown reaches 0.
        r.DrawText(left > 0 ? fmt::format("Reward in {} s", static_cast<int>(std::ceil(left))) : "Reward earned!",
                   {s.x / 2, s.y * 0.55f}, small);
    }
    r.DrawText(ad->unitId, {s.x / 2, s.y * 0.92f}, small);
    Rect c = CloseButton(s);
    r.FillCircle(c.Center(), c.w / 2, Color::Hex(0xffffff, 0.9f));
    // Each arm of the cross reaches 0.22 of the button's width sideways and up or down, about 0.31
    // along the diagonal, which stays inside the circle's radius of 0.5.
    float k = c.w * 0.22f;
    Vec2 m = c.Center();
    Vec2 a[] = {{m.x - k, m.y - k}, {m.x + k, m.y + k}};
    Vec2 b[] = {{m.x + k, m.y - k}, {m.x - k, m.y + k}};
    r.StrokePolyline(a, 6 * u, Color::Hex(0x263238), false);
    r.StrokePolyline(b, 6 * u, Color::Hex(0x263238), false);
}

}  // namespace engine
