#pragma once
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Component.h"

namespace Corvane::Tools {

// Deactivates its object (or its parent) once its particle effect has finished; no pool.
class AutoDeactiveParticle : public engine::ComponentOf<AutoDeactiveParticle> {
public:
    engine::Handle<engine::ParticleEffect> ps;
    bool isGotParrent = false;
    void Start() override;
    void Update() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(ps); }
};

}  // namespace Corvane::Tools
