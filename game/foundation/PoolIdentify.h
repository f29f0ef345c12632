#pragma once
#include <memory>

#include "engine/scene/Component.h"

class Pool;

// Marks a copy made by a pool, so giving it back finds the pool.
class PoolIdentify : public engine::ComponentOf<PoolIdentify> {
public:
    std::shared_ptr<Pool> pool;
};
