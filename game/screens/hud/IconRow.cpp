/*
 * Rebuilds the row on each late update: sums the widths of the active children, fits the gap to
 * the object's width, then places the centres from left to right. An inactive child takes no room,
 * so the row closes up around it.
 */
#include "game/screens/hud/IconRow.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

void IconRow::Layout() {
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) return;
    std::vector<engine::RectTransform*> items;
    float total = 0;
    for (auto& child : gameObject()->children()) {
        if (!child->activeSelf()) continue;
        if (auto* rt = child->GetComponent<engine::RectTransform>()) {
            items.push_back(rt);
            total += rt->sizeDelta().x;
        }
    }
    if (items.empty()) return;
    float width = own->rect().w;
    float gap = spacing;
    // Three icons of 100 in a width of 320 get a gap of 10 and centres at -110, 0 and 110; a width
    // of 280 gives -10, an overlap. The size check avoids dividing by zero.
    if (items.size() > 1 && total + gap * static_cast<float>(items.size() - 1) > width)
        gap = (width - total) / static_cast<float>(items.size() - 1);
    float x = -(total + gap * static_cast<float>(items.size() - 1)) / 2;
    for (auto* rt : items) {
        float w = rt->sizeDelta().x;
        // Runs every frame: each setter lays the element out again, so only what moved is set.
        const engine::Vec2 centre{0.5f, 0.5f}, at{x + w / 2, 0};
        if (rt->anchorMin != centre || rt->anchorMax != centre) rt->SetAnchors(centre, centre);
        if (rt->pivot != centre) rt->SetPivot(centre);
        if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
        x += w + gap;
    }
}
