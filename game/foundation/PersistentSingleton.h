/*
 * Base for a controller that outlives its scene and keeps its first instance. Awake either
 * registers the new instance or destroys its object, and Instance finds or creates one when none
 * is registered.
 */
#pragma once
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/SingletonLookup.h"

namespace Corvane::Tools {

// Survives scene loads; the first instance wins and later ones destroy themselves.
template <class T>
class PersistentSingleton : public engine::Component {
public:
    static T* Instance() { return FindOrCreateInstance(_instance); }

    void Awake() override {
        T* live = _instance.Get();
        if (!live || live->IsDestroyed()) {
            _instance = static_cast<T*>(this);
            engine::GameObject::DontDestroyOnLoad(gameObject());
            _enabled = true;
        } else if (live != this) {
            // The whole object goes, together with its other components.
            engine::GameObject::Destroy(gameObject());
        }
    }

protected:
    bool _enabled = false;
    inline static engine::Handle<T> _instance;
};

}  // namespace Corvane::Tools
