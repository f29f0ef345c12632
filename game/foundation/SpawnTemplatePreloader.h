#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Resources;
}

namespace Corvane::Tools {

// Fills the pool with copies of the effect templates when its scene starts, so the first hit
// effect of a level costs nothing.
class SpawnTemplatePreloader : public engine::ComponentOf<SpawnTemplatePreloader> {
public:
    void Start() override;
    static void Preload(const char* folder, int quantity);
};

// Registers the effect templates of the five preloaded folders.
void RegisterEffectTemplates(engine::Resources& resources);

}  // namespace Corvane::Tools
