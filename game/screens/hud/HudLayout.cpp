#include "game/screens/hud/HudLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/UIController.h"

engine::Rect HudLayout::ScreenRect(engine::GameObject* element) {
    auto* rt = element ? element->GetComponent<engine::RectTransform>() : nullptr;
    engine::Canvas* canvas = element ? engine::Canvas::Of(element) : nullptr;
    if (!rt || !canvas) return {};
    engine::Vec2 c[4];
    rt->GetWorldCorners(c);
    const engine::Affine view = canvas->ViewMatrix();
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (engine::Vec2 p : c) {
        p = view.Apply(p);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

HudLayout::Reserve HudLayout::Of(UIController& ui) {
    Reserve r;
    // Hidden elements too: the buttons come only after the level's opening look.
    if (engine::GameObject* g = ui.gameplay.Get())
        if (engine::Canvas* canvas = engine::Canvas::Of(g)) canvas->ForceUpdateCanvas();
    r.right = INFINITY;
    auto below = [&](engine::GameObject* go) {
        engine::Rect s = ScreenRect(go);
        if (s.w > 0 && s.h > 0) r.top = std::max(r.top, s.y + s.h);
    };
    below(ui.topBarGameplay.Get());
    if (auto* t = ui.txtTarget.Get()) below(t->gameObject()->parent());
    below(ui.towerIconContainer.Get());
    for (const auto& b : {ui.btnX2Power, ui.btnRestart, ui.btnSkip}) {
        engine::Rect s = ScreenRect(b ? b->gameObject() : nullptr);
        if (s.w > 0 && s.h > 0) r.right = std::min(r.right, s.x);
    }
    r.valid = r.top > 0 && std::isfinite(r.right);
    return r;
}
