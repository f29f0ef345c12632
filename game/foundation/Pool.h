#pragma once
#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"

// The copies of one template: inactive ones wait on a stack (last given back on top) to be
// reused; new copies are made only when none waits, and copies are never destroyed here.
class Pool : public std::enable_shared_from_this<Pool> {
public:
    // "template" is a keyword, hence templateObject.
    Pool(engine::GameObject* templateObject, int initialQuantity);

    engine::GameObject* Spawn(engine::GameObject* parent);
    void Despawn(engine::GameObject* obj);

    int nextId = 0;
    std::vector<engine::Handle<engine::GameObject>> inactive;
    engine::Handle<engine::GameObject> templateObject;
    // Kept because a template outside every scene is owned elsewhere and may be a detached asset.
    engine::GameObject* templateRaw = nullptr;

    size_t WaitingCount() const;
};
