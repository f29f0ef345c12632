#pragma once
#include <map>
#include <memory>
#include <string>

#include "game/foundation/Pool.h"
#include "game/foundation/Singleton.h"

// One Pool per template. Given-back copies are parked under this object (the Container).
class SmartPool : public engine::ComponentOf<SmartPool, Corvane::Tools::Singleton<SmartPool>> {
public:
    static constexpr int DEFAULT_POOL_SIZE = 5;

    SmartPool() = default;
    // A copied pool object starts with no pools of its own.
    SmartPool(const SmartPool& o) : ComponentOf(o) {}

    void Init(engine::GameObject* templateObject, int quantity);
    engine::GameObject* Spawn(engine::GameObject* templateObject, engine::GameObject* parent);
    void Despawn(engine::GameObject* obj);
    void Preload(engine::GameObject* templateObject, int quantity);
    void PreloadResource(const std::string& folder, int quantity);

    engine::GameObject* Container() const { return gameObject(); }
    Pool* FindPool(const engine::GameObject* templateObject) const;

    std::unique_ptr<std::map<const engine::GameObject*, std::shared_ptr<Pool>>> pools;
};
