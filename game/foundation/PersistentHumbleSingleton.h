/*
 * Base for a controller that outlives its scene and gives way to newer instances. Awake stamps the
 * wake time and destroys the objects of instances with an earlier stamp, so a derived Awake has to
 * call this one.
 */
#pragma once
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/SingletonLookup.h"
#include "engine/time/Time.h"

namespace Corvane::Tools {

// Survives scene loads; the newest instance wins: older ones are destroyed when a new one wakes.
template <class T>
class PersistentHumbleSingleton : public engine::Component {
public:
    static T* Instance() { return FindOrCreateInstance(_instance, "HideAndDontSave"); }

    void Awake() override {
        InitializationTime = engine::Time::time();
        engine::GameObject::DontDestroyOnLoad(gameObject());
        for (T* other : engine::Engine::Current().scenes().template FindObjectsOfType<T>())
            if (other != this && other->InitializationTime < InitializationTime)
                engine::GameObject::Destroy(other->gameObject());
        // A handle that still names an older instance is left alone; the lookup behind Instance
        // replaces it once that instance is destroyed.
        if (!_instance.Get()) _instance = static_cast<T*>(this);
    }

    float InitializationTime = 0;

protected:
    inline static engine::Handle<T> _instance;
};

}  // namespace Corvane::Tools
