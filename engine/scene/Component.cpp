/*
 * Connects a component to the engine: enabling and disabling it with paired callbacks, passing its
 * coroutines to the scheduler, and unregistering it on destruction.
 */
#include "engine/scene/Component.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

Component::~Component() {
    if (registered_)
        if (Engine* e = Engine::CurrentOrNull()) e->Unregister(this);
}

const std::string& Component::name() const {
    static const std::string none;
    return go_ ? go_->name : none;
}

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    GameObject::Restructured();
    enabled_ = on;
    // enabled_ is already stored, so for a component that has not woken or sits on an inactive
    // object, GameObject::SetActivation calls OnEnable later.
    if (!go_ || !go_->activeInHierarchy() || !awoken_ || destroyed_) return;
    if (on && !enableCalled_) {
        // Set before the callback, so a SetEnabled(false) made inside OnEnable still gets its
        // matching OnDisable.
        enableCalled_ = true;
        OnEnable();
    } else if (!on && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!go_ || !go_->activeInHierarchy() || destroyed_) {
        Log::Errorf("timed sequence refused: \"{}\" is not active", name());
        return {};
    }
    return Engine::Current().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& h) { Engine::Current().routines().Stop(h); }
void Component::StopAllCoroutines() { Engine::Current().routines().StopAllOf(this); }

}  // namespace engine
