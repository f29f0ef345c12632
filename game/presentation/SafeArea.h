#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class RectTransform;
}

// Keeps an interface panel inside the screen's safe area (notches, rounded corners) and, when
// isCheckAds is set, above the bottom banner while one shows. Only the vertical anchors move.
class SafeArea : public engine::ComponentOf<SafeArea> {
public:
    enum class Orientation { Portrait, Landscape };

    engine::Handle<engine::RectTransform> panel;
    engine::Rect lastSafeArea{};
    engine::Rect lastOffsetArea{};
    bool isCheckAds = false;
    Orientation lastScreenOrientation = Orientation::Portrait;
    bool lastBannerCheck = false;

    void OnEnable() override;
    void Update() override;
    // Checks the screen and applies a changed area.
    void Refresh();

    void RemapReferences(const engine::CloneMap& map) override;

private:
    void ApplySafeArea(const engine::Rect& target);
    bool applied_ = false;
};
