/*
 * Hands out copies of one template and takes them back for reuse. Spawn pops a waiting copy or
 * makes a new one, tells its ISpawnable components, then parents and activates it; Despawn
 * switches it off and puts it on the stack.
 */
#include "game/foundation/Pool.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/foundation/ISpawnable.h"
#include "game/foundation/PoolIdentify.h"

Pool::Pool(engine::GameObject* tmpl, int initialQuantity) : templateObject(tmpl), templateRaw(tmpl) {
    // Only reserves room and makes no copies; a negative quantity counts as 0.
    inactive.reserve(static_cast<size_t>(std::max(0, initialQuantity)));
}

engine::GameObject* Pool::Spawn(engine::GameObject* parent) {
    engine::GameObject* copy = nullptr;
    while (!copy) {
        if (inactive.empty()) {
            if (!templateObject) {
                engine::Log::Error("pool template no longer exists");
                return nullptr;
            }
            copy = engine::GameObject::Instantiate(templateObject.Get(), parent);
            copy->name = templateObject->name + (nextId < 10 ? "_0" : "_") + std::to_string(nextId);
            ++nextId;
            // The mark shares ownership, so a copy keeps its pool alive. The pool itself must be
            // held by a shared_ptr for shared_from_this to work.
            copy->AddComponent<PoolIdentify>()->pool = shared_from_this();
        } else {
            // A waiting copy destroyed meanwhile is skipped.
            copy = inactive.back().Get();
            inactive.pop_back();
            if (copy && copy->IsDestroyed()) copy = nullptr;
        }
    }
    for (auto& c : copy->components())
        if (auto* s = dynamic_cast<ISpawnable*>(c.get())) s->OnSpawn();
    copy->SetParent(parent, true);
    copy->SetActive(true);
    return copy;
}

void Pool::Despawn(engine::GameObject* obj) {
    // A copy given back twice must not be stacked twice, or two later spawns would receive the
    // same object.
    bool waiting = std::any_of(inactive.begin(), inactive.end(), [obj](auto& h) { return h.Get() == obj; });
    if (!waiting) inactive.emplace_back(obj);
    obj->SetActive(false);
}

size_t Pool::WaitingCount() const {
    return static_cast<size_t>(
        std::count_if(inactive.begin(), inactive.end(), [](auto& h) { return h && !h->IsDestroyed(); }));
}
