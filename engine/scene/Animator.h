#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// A simple animation-state component: named states with a length; Play switches the current
// state on layer 0 and restarts its clock. Effects use it to know how long they last.
class Animator : public ComponentOf<Animator> {
public:
    struct State {
        std::string name;
        float length = 0;  // seconds
        bool loop = false;
    };
    std::vector<State> states;

    void AddState(const std::string& name, float length, bool loop = false) { states.push_back({name, length, loop}); }
    bool Play(const std::string& name);
    // The state current on layer 0; null before the first Play.
    const State* CurrentState(int layer = 0) const;
    float normalizedTime() const;
    void Update() override;

private:
    int current_ = -1;
    float time_ = 0;
};

}  // namespace engine
