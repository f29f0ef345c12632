#pragma once
#include <string>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"

namespace Corvane::Tools {

// The instance lookup the three singleton bases share: the registered instance while it lives,
// else any live T in the loaded scenes, else a new T on a new unnamed object (tagged when it is
// to be hidden and never saved with a scene). Whatever is found or made is registered.
template <class T>
T* FindOrCreateInstance(engine::Handle<T>& registered, const std::string& newObjectTag = {}) {
    if (T* live = registered.Get(); live && !live->IsDestroyed()) return live;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return nullptr;
    if (T* found = e->scenes().template FindObjectOfType<T>()) {
        registered = found;
        return found;
    }
    auto* go = engine::GameObject::Create("");
    go->tag = newObjectTag;
    T* created = go->AddComponent<T>();
    registered = created;
    return created;
}

}  // namespace Corvane::Tools
