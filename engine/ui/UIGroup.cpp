/*
 * Answers what the enabled groups on an object and its ancestors add up to. The three queries
 * share one upward walk: the flags combine by AND, the alphas by multiplication, and with no group
 * met the result is true or 1.
 */
#include "engine/ui/UIGroup.h"

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
template <class F>
void WalkGroups(const GameObject* go, F f) {
    for (const GameObject* g = go; g; g = g->parent()) {
        bool stop = false;
        for (auto* grp : g->GetComponents<UIGroup>()) {
            if (!grp->enabled()) continue;
            f(*grp);
            // The stop takes effect only after this object's remaining groups have been visited,
            // so ignoreParentGroups cuts off ancestors but not groups on the same object.
            stop = stop || grp->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

bool UIGroup::InteractableAt(const GameObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const UIGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool UIGroup::BlocksRaycastsAt(const GameObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const UIGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

float UIGroup::AlphaAt(const GameObject* go) {
    float a = 1;
    WalkGroups(go, [&](const UIGroup& g) { a *= Clamp01(g.alpha); });
    return a;
}

}  // namespace engine
