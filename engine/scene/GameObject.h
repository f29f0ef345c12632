#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/TypeMemo.h"

namespace engine {

class Scene;

// A node of the scene hierarchy with a 2D transform (position, z rotation in degrees, scale).
// Owned by its parent, or by its scene when it is a root; objects that belong to no scene are
// templates ("assets"): they are never active, and their components never wake.
class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // A new root object in the active scene, or a child of parent.
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    // A new object outside every scene, for templates. The caller owns it.
    static std::shared_ptr<GameObject> CreateDetached(const std::string& name);
    // A deep copy of original (components, children, remapped handles) under parent, or as a
    // root of the active scene. Local position, rotation and scale are taken from the original.
    static GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
    // A deep copy that belongs to no scene, for templates made from templates.
    static std::shared_ptr<GameObject> InstantiateDetached(const GameObject* original);
    // Destroyed at the end of the frame; handles read as gone after that.
    static void Destroy(GameObject* obj);
    static void Destroy(Component* comp);
    // Moves a root object to the scene that survives scene loads.
    static void DontDestroyOnLoad(GameObject* obj);

    std::string name;
    int layer = 0;
    std::string tag;

    // --- activation
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool IsDestroyed() const { return destroyed_; }

    // --- hierarchy
    GameObject* parent() const { return parent_; }
    Scene* scene() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int i) const { return children_.at(static_cast<size_t>(i)).get(); }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Child by name; "a/b" walks down. Inactive children are found too.
    GameObject* Find(const std::string& path) const;
    // The first object named name at or below this one (this one included), depth first;
    // inactive objects are found too.
    GameObject* FindInHierarchy(const std::string& name);
    bool IsChildOf(const GameObject* ancestor) const;

    // --- transform (local values, and world values derived through the parents)
    // Writing the value an object already has keeps the world matrices below it: the interface's
    // layout writes every element's position every frame, mostly unchanged.
    Vec2 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec2 p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        TransformChanged();
    }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float deg) {
        if (deg == localRotation_) return;
        localRotation_ = deg;
        TransformChanged();
    }
    Vec2 localScale() const { return localScale_; }
    void SetLocalScale(Vec2 s) {
        if (s == localScale_) return;
        localScale_ = s;
        TransformChanged();
    }
    void SetLocalScale(float s) { SetLocalScale(Vec2{s, s}); }
    float localZ = 0;  // depth hint for the renderer (smaller draws later, like a camera's z)

    Vec2 position() const;
    void SetPosition(Vec2 world);
    float rotation() const;
    void SetRotation(float worldDeg);
    Vec2 lossyScale() const;
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;
    Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
    void Translate(Vec2 d) { SetLocalPosition(localPosition_ + d); }

    // --- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroyed() && IsA<T>(c.get())) return As<T>(c.get());
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroyed() && IsA<T>(c.get())) out.push_back(As<T>(c.get()));
        return out;
    }
    // Whether c is a T. A dynamic_cast that fails walks the class tree comparing type names, and
    // lookups that miss are most of them (a canvas searched up the parents every frame), so the
    // answer is kept per concrete class. Main thread only, like the whole scene.
    template <class T>
    static bool IsA(const Component* c) {
        static TypeMemo known;
        const std::type_info* concrete = &typeid(*c);
        if (const uint32_t* v = known.Find(concrete)) return *v != 0;
        bool is = dynamic_cast<const T*>(c) != nullptr;
        known.Add(concrete, is ? 1 : 0);
        return is;
    }
    // The cast once IsA said yes: a plain pointer adjustment for component classes, the full
    // dynamic_cast only for interfaces that sit beside Component.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
        else return dynamic_cast<T*>(c);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && scene()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Counts every change of what a walk over the loaded scenes' active objects would find: an
    // object or component added, removed, moved, activated, enabled or destroyed, a scene loaded
    // or unloaded. A walk whose count is unchanged finds the same objects in the same order (their
    // transforms and other fields aside), so its result can be kept.
    static uint64_t StructureVersion() { return structureVersion_; }

private:
    friend class Scene;
    friend class SceneManager;
    friend class Engine;
    friend class Component;

    static void Restructured() { ++structureVersion_; }
    static inline uint64_t structureVersion_ = 0;
    void Attach(std::shared_ptr<Component> c);
    void RefreshActivation();
    void SetActivation(bool active);
    void MarkDestroyed();
    // The world matrix is kept until this object or one above it moves. A dirty object's whole
    // subtree is dirty, so marking stops at the first object already marked.
    void TransformChanged() {
        if (!worldDirty_) MarkWorldDirty();
    }
    void MarkWorldDirty();
    std::shared_ptr<GameObject> DetachFromOwner();
    void AddToOwner(std::shared_ptr<GameObject> self, GameObject* newParent, Scene* newScene, int index = -1);
    static std::shared_ptr<GameObject> CopyTree(const GameObject* original, CloneMap& map,
                                                std::vector<Component*>& copies);

    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // for roots; children ask their root
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    Vec2 localPosition_{};
    float localRotation_ = 0;
    Vec2 localScale_{1, 1};
    mutable Affine world_{};
    mutable bool worldDirty_ = true;
    // The drawing walks ask for every object's local matrix every frame, and most rotations
    // stay as they are.
    mutable KeptTurn turn_;
};

template <class T>
T* Component::GetComponent() const {
    return go_ ? go_->GetComponent<T>() : nullptr;
}

}  // namespace engine
