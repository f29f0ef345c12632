/*
 * Polls the screen on each update and turns the safe area, in pixels, into vertical anchors for a
 * panel. Refresh compares the shifted area, the orientation and the banner with the values of the
 * last pass; after a difference ApplySafeArea stores the new values and writes the anchors.
 */
#include "game/presentation/SafeArea.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AdsController.h"

namespace {
SafeArea::Orientation CurrentOrientation() {
    return engine::Screen::width() > engine::Screen::height() ? SafeArea::Orientation::Landscape
                                                              : SafeArea::Orientation::Portrait;
}
bool BannerShown() {
    return AdsController::HasInstance() && AdsController::Instance()->isBannerShown;
}
}  // namespace

void SafeArea::RemapReferences(const engine::CloneMap& map) { map.Remap(panel); }

void SafeArea::OnEnable() {
    panel = GetComponent<engine::RectTransform>();
    Refresh();
}

void SafeArea::Update() { Refresh(); }

void SafeArea::Refresh() {
    engine::Rect safe = engine::Screen::safeArea();
    engine::Rect target{safe.x + lastOffsetArea.x, safe.y + lastOffsetArea.y, safe.w + lastOffsetArea.w,
                        safe.h + lastOffsetArea.h};
    bool changed = !applied_ || !(target == lastSafeArea) || CurrentOrientation() != lastScreenOrientation ||
                   (isCheckAds && BannerShown() != lastBannerCheck);
    if (changed) ApplySafeArea(target);
}

void SafeArea::ApplySafeArea(const engine::Rect& target) {
    applied_ = true;
    bool banner = BannerShown();
    if (isCheckAds && banner) {
        float lift = static_cast<float>(engine::Screen::width() / 6);  // whole pixels, as the banner is
        // Raising the bottom by lift and cutting the height by the same amount leaves the top edge
        // in place; a screen 1080 wide gives 180. target was built with the previous offset, so
        // the lift reaches the anchors on the next Refresh, when the area differs from
        // lastSafeArea.
        lastOffsetArea = {0, lift, 0, -lift};
    } else {
        lastOffsetArea = {};
    }
    if (isCheckAds) lastBannerCheck = banner;
    lastSafeArea = target;
    lastScreenOrientation = CurrentOrientation();
    auto* rt = panel.Get();
    float h = static_cast<float>(engine::Screen::height());
    if (!rt || h <= 0) return;
    engine::Vec2 mn = rt->anchorMin, mx = rt->anchorMax;
    mn.y = target.y / h;
    mx.y = (target.y + target.h) / h;
    rt->SetAnchors(mn, mx);
}
