#pragma once
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"

namespace Corvane::Tools {

// Survives scene loads; the first instance wins and later ones destroy themselves.
template <class T>
class PersistentSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* live = _instance.Get(); live && !live->IsDestroyed()) return live;
        if (auto* e = engine::Engine::CurrentOrNull()) {
            if (T* found = e->scenes().template FindObjectOfType<T>()) {
                _instance = found;
                return found;
            }
            auto* go = engine::GameObject::Create("");
            T* created = go->AddComponent<T>();
            _instance = created;
            return created;
        }
        return nullptr;
    }

    void Awake() override {
        T* live = _instance.Get();
        if (!live || live->IsDestroyed()) {
            _instance = static_cast<T*>(this);
            engine::GameObject::DontDestroyOnLoad(gameObject());
            _enabled = true;
        } else if (live != this) {
            engine::GameObject::Destroy(gameObject());
        }
    }

protected:
    bool _enabled = false;
    inline static engine::Handle<T> _instance;
};

}  // namespace Corvane::Tools
