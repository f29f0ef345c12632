#pragma once
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/SingletonLookup.h"

namespace Corvane::Tools {

// A controller of which one instance is wanted, reached through T::Instance().
// The most recently created instance wins; an earlier one is not destroyed.
// Derive as: class X : public engine::ComponentOf<X, Corvane::Tools::Singleton<X>>.
// Awake is the creation hook: a controller that overrides it without calling the base is not
// registered on creation and is found by the lookup on first use.
template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() { return FindOrCreateInstance(_instance); }
    static bool HasInstance() { return _instance.Get() != nullptr; }

    void Awake() override {
        _instance = static_cast<T*>(this);
        if (dontDestroyOnLoad) engine::GameObject::DontDestroyOnLoad(gameObject());
    }

    bool dontDestroyOnLoad = false;

protected:
    inline static engine::Handle<T> _instance;
};

}  // namespace Corvane::Tools
