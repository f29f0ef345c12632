/*
 * Tracks one current state by index and the time since Play chose it; Update advances that time
 * and normalizedTime divides it by the state's length.
 */
#include "engine/scene/Animator.h"

#include "engine/time/Time.h"

namespace engine {

bool Animator::Play(const std::string& name) {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) {
            current_ = static_cast<int>(i);
            time_ = 0;
            return true;
        }
    return false;
}

const Animator::State* Animator::CurrentState(int layer) const {
    if (layer != 0 || current_ < 0) return nullptr;
    return &states[static_cast<size_t>(current_)];
}

float Animator::normalizedTime() const {
    const State* s = CurrentState();
    // The ratio is not wrapped, even for looping states: 3 seconds into a 2-second state gives
    // 1.5.
    return s && s->length > 0 ? time_ / s->length : 1;
}

void Animator::Update() {
    if (current_ >= 0) time_ += Time::deltaTime();
}

}  // namespace engine
