#pragma once
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Component.h"

namespace Corvane::Tools {

// Gives back its object (or its parent) to the pool once its particle effect has finished.
class AutoDespawnParticle : public engine::ComponentOf<AutoDespawnParticle> {
public:
    engine::Handle<engine::ParticleEffect> ps;
    bool isGotParrent = false;
    void Start() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(ps); }
};

}  // namespace Corvane::Tools
