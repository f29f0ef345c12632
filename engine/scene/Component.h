#pragma once
#include <memory>
#include <string>
#include <type_traits>

#include "engine/routine/Routine.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

// A behaviour attached to a scene object. Lifecycle, as the engine drives it:
//   Awake      once, when the object is first active in a loaded scene
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before its first Update, in the update phase of the next frame
//   Update / LateUpdate   every frame while enabled on an active object
//   OnDisable  each time it stops being enabled-and-active (also before destruction)
//   OnDestroy  once, when the object or component is destroyed at the end of the frame
// Deactivating the object (not disabling the component) stops its timed sequences.
class Component : public Object {
public:
    Component() = default;
    // Copies carry configuration only; lifecycle state starts afresh.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return go_; }
    const std::string& name() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Asked of every component several times a frame, so its object's state is kept here too
    // (GameObject sets it whenever the object's place in the active hierarchy changes).
    bool isActiveAndEnabled() const { return enabled_ && !destroyed_ && objectActive_; }
    bool IsDestroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // A copy with the same configuration (see ComponentOf) and, after the whole template has been
    // copied, a chance to point handles at the copies.
    virtual std::shared_ptr<Component> Clone() const = 0;
    // Whether the class has an Update / LateUpdate of its own: the engine visits only those
    // every frame (ComponentOf works it out at compile time).
    virtual bool HasUpdate() const { return true; }
    virtual bool HasLateUpdate() const { return true; }
    virtual void RemapReferences(const CloneMap& /*map*/) {}

    // Runs the routine up to its first wait now, then the engine resumes it each frame.
    // Refused (logged) while the object is inactive.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& h);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class Engine;
    GameObject* go_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool destroyed_ = false;
    bool registered_ = false;
    bool objectActive_ = false;  // go_ is active in the hierarchy
};

// Gives a component its Clone by copy construction:
//   class Floor : public engine::ComponentOf<Floor> { ... };
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::shared_ptr<Component> Clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
    // &Derived::Update names the nearest declaration up the classes: Component's own unless
    // somebody overrides it. An Update hidden from here (not public) counts as overridden.
    bool HasUpdate() const override {
        if constexpr (requires { &Derived::Update; })
            return !std::is_same_v<decltype(&Derived::Update), void (Component::*)()>;
        else
            return true;
    }
    bool HasLateUpdate() const override {
        if constexpr (requires { &Derived::LateUpdate; })
            return !std::is_same_v<decltype(&Derived::LateUpdate), void (Component::*)()>;
        else
            return true;
    }
};

}  // namespace engine
