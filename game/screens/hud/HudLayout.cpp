/*
 * Measures how much of the screen the level's HUD takes: the lowest bottom edge of the top
 * elements and the leftmost edge of the three side buttons. Of first lays each element out, then
 * takes its screen rectangle and folds it into the reserve.
 */
#include "game/screens/hud/HudLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
    // Inverted bounds, so the first corner sets all four. Taking the minimum and maximum after the
    // view transform keeps width and height positive even if the view flips an axis.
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

void HudLayout::LayOut(engine::GameObject* element) {
    // Hidden elements too (the buttons come only after the level's opening look): the canvas
    // lays out only what is shown. From the canvas down to the element, each in its parent.
    std::vector<engine::RectTransform*> chain;
    for (engine::GameObject* go = element; go; go = go->parent()) {
        if (go->GetComponent<engine::Canvas>()) break;
        if (auto* rt = go->GetComponent<engine::RectTransform>()) chain.push_back(rt);
    }
    // Collected child first, so walked backwards: a child's rectangle is worked out from its
    // parent's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Apply();
}

HudLayout::Reserve HudLayout::Of(UIController& ui) {
    Reserve r;
    r.right = INFINITY;
    auto below = [&](engine::GameObject* go) {
        LayOut(go);
        engine::Rect s = ScreenRect(go);
        if (s.w > 0 && s.h > 0) r.top = std::max(r.top, s.y + s.h);
    };
    below(ui.topBarGameplay.Get());
    if (auto* t = ui.txtTarget.Get()) below(t->gameObject()->parent());
    below(ui.towerIconContainer.Get());
    for (const auto& b : {ui.btnX2Power, ui.btnRestart, ui.btnSkip}) {
        LayOut(b ? b->gameObject() : nullptr);
        engine::Rect s = ScreenRect(b ? b->gameObject() : nullptr);
        // Left edges at 940, 960 and 950 give 940. An empty rectangle is skipped, or a missing
        // button would pull the edge to 0.
        if (s.w > 0 && s.h > 0) r.right = std::min(r.right, s.x);
    }
    // The right edge is still infinite when no button could be measured, and the reserve is then
    // not valid.
    r.valid = r.top > 0 && std::isfinite(r.right);
    return r;
}
