#pragma once
#include "engine/scene/Component.h"

namespace Corvane::Tools {

// Gives its object back to the pool delay seconds after each enabling.
class AutoDeActiveAfterDelay : public engine::ComponentOf<AutoDeActiveAfterDelay> {
public:
    float delay = 1;
    void OnEnable() override;

private:
    engine::Routine Retire();
};

}  // namespace Corvane::Tools
