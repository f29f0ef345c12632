#pragma once
#include <string>

#include "engine/scene/Animator.h"
#include "engine/scene/Component.h"

namespace Corvane::Tools {

// Plays animationName when enabled and gives the object back once it has run; a delay of 0
// takes the state's length the first time and keeps it.
class AutoDespawnAfterFinishAnimation : public engine::ComponentOf<AutoDespawnAfterFinishAnimation> {
public:
    float delay = 0;
    std::string animationName;
    bool PlayOnAwake = true;
    engine::Handle<engine::Animator> Animator;

    void Awake() override;
    void OnEnable() override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(Animator); }

private:
    engine::Routine Retire();
};

}  // namespace Corvane::Tools
