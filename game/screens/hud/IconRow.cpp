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
    if (items.size() > 1 && total + gap * static_cast<float>(items.size() - 1) > width)
        gap = (width - total) / static_cast<float>(items.size() - 1);
    float x = -(total + gap * static_cast<float>(items.size() - 1)) / 2;
    for (auto* rt : items) {
        float w = rt->sizeDelta().x;
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetAnchoredPosition({x + w / 2, 0});
        x += w + gap;
    }
}
