/*
 * Routes spawning and giving back to the right Pool, created on first use and looked up by the
 * template's address. The way back needs no template, because the PoolIdentify on a copy leads to
 * its pool.
 */
#include "game/foundation/SmartPool.h"

#include <vector>

#include "engine/core/Log.h"
#include "game/foundation/PoolIdentify.h"

void SmartPool::Init(engine::GameObject* tmpl, int quantity) {
    if (!pools) pools = std::make_unique<std::map<const engine::GameObject*, std::shared_ptr<Pool>>>();
    // An existing pool is kept, so a later quantity has no effect on it. A null template gets no
    // pool, which Spawn then reports.
    if (!tmpl || pools->count(tmpl)) return;
    (*pools)[tmpl] = std::make_shared<Pool>(tmpl, quantity);
}

Pool* SmartPool::FindPool(const engine::GameObject* tmpl) const {
    if (!pools) return nullptr;
    auto it = pools->find(tmpl);
    return it == pools->end() ? nullptr : it->second.get();
}

engine::GameObject* SmartPool::Spawn(engine::GameObject* tmpl, engine::GameObject* parent) {
    Init(tmpl, DEFAULT_POOL_SIZE);
    Pool* pool = FindPool(tmpl);
    if (!pool) {
        engine::Log::Error("SmartPool.Spawn without a template");
        return nullptr;
    }
    return pool->Spawn(parent);
}

void SmartPool::Despawn(engine::GameObject* obj) {
    if (!obj) return;
    auto* id = obj->GetComponent<PoolIdentify>();
    if (!id || !id->pool) {
        obj->SetActive(false);
        return;
    }
    // Parked here first, so the waiting copy no longer hangs on the parent it was spawned under
    // and does not go away with it.
    obj->SetParent(Container(), true);
    id->pool->Despawn(obj);
}

void SmartPool::Preload(engine::GameObject* tmpl, int quantity) {
    Init(tmpl, quantity);
    std::vector<engine::GameObject*> taken;
    // All copies are taken before any is given back. Returning each at once would make the next
    // Spawn reuse it, and a quantity of 5 would leave a single copy.
    for (int i = 0; i < quantity; ++i)
        if (auto* g = Spawn(tmpl, nullptr)) taken.push_back(g);
    for (auto* g : taken) Despawn(g);
}

void SmartPool::PreloadResource(const std::string& folder, int quantity) {
    for (engine::GameObject* tmpl : engine::Engine::Current().resources().LoadAll(folder)) Preload(tmpl, quantity);
}
