/*
 * Builds and changes the scene tree: creating, copying, moving, activating and destroying objects,
 * and deriving world transforms. Ownership runs downward through shared pointers in children_ or a
 * scene's root list, while parent_ and scene_ are plain back pointers. Create and Instantiate link
 * an object with AddToOwner and then call RefreshActivation, which works out whether it is active
 * and has SetActivation run the component callbacks down the tree. Destruction marks the subtree
 * at once and queues the object with the engine. World matrices are cached and recomputed on
 * demand after a change marks them dirty.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    auto go = std::make_shared<GameObject>(name);
    GameObject* raw = go.get();
    if (parent) raw->AddToOwner(go, parent, nullptr);
    else raw->AddToOwner(go, nullptr, Engine::Current().scenes().ActiveScene());
    // Must follow AddToOwner, because the parent or scene decides whether the object is active.
    raw->RefreshActivation();
    return raw;
}

std::shared_ptr<GameObject> GameObject::CreateDetached(const std::string& name) {
    return std::make_shared<GameObject>(name);
}

// Copies the live part of the tree depth first, recording each original and its copy in map and
// each new component in copies. The links are set directly, without Attach or AddToOwner, so no
// Awake or OnEnable runs while the tree is incomplete.
std::shared_ptr<GameObject> GameObject::CopyTree(const GameObject* o, CloneMap& map, std::vector<Component*>& copies) {
    auto copy = std::make_shared<GameObject>(o->name);
    copy->layer = o->layer;
    copy->tag = o->tag;
    copy->activeSelf_ = o->activeSelf_;
    copy->localPosition_ = o->localPosition_;
    copy->localRotation_ = o->localRotation_;
    copy->localScale_ = o->localScale_;
    copy->localZ = o->localZ;
    map.Add(o, copy.get());
    for (auto& c : o->components_) {
        if (c->destroyed_) continue;
        auto cc = c->Clone();
        cc->go_ = copy.get();
        map.Add(c.get(), cc.get());
        copies.push_back(cc.get());
        copy->components_.push_back(std::move(cc));
    }
    for (auto& ch : o->children_) {
        if (ch->destroyed_) continue;
        auto cc = CopyTree(ch.get(), map, copies);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

std::shared_ptr<GameObject> GameObject::InstantiateDetached(const GameObject* original) {
    if (!original) return nullptr;
    CloneMap map;
    std::vector<Component*> copies;
    auto copy = CopyTree(original, map, copies);
    // Waits for the whole tree, since a component may refer to an object that is copied after it.
    for (Component* c : copies) c->RemapReferences(map);
    return copy;
}

GameObject* GameObject::Instantiate(const GameObject* original, GameObject* parent) {
    if (!original) {
        Log::Error("Instantiate of a missing template");
        return nullptr;
    }
    auto copy = InstantiateDetached(original);
    copy->name = original->name + "(Clone)";
    GameObject* raw = copy.get();
    if (parent) raw->AddToOwner(copy, parent, nullptr);
    else raw->AddToOwner(copy, nullptr, Engine::Current().scenes().ActiveScene());
    raw->RefreshActivation();
    return raw;
}

void GameObject::MarkDestroyed() {
    Restructured();
    destroyed_ = true;
    // The flags go up immediately across the subtree, so GetComponent and Find skip these objects
    // for the rest of the frame although their memory is still held.
    for (auto& c : components_) c->destroyed_ = true;
    for (auto& ch : children_) ch->MarkDestroyed();
}

void GameObject::Destroy(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    obj->MarkDestroyed();
    Engine::Current().QueueDestroy(obj->shared_from_this());
}

void GameObject::Destroy(Component* comp) {
    if (!comp || comp->destroyed_) return;
    Restructured();
    comp->destroyed_ = true;
    Engine::Current().QueueDestroy(comp->shared_from_this());
}

void GameObject::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // Called on a child, this moves the whole tree the child belongs to, because only roots are
    // held by a scene.
    GameObject* root = obj;
    while (root->parent_) root = root->parent_;
    Scene* persistent = Engine::Current().scenes().PersistentScene();
    if (root->scene_ == persistent) return;
    auto self = root->DetachFromOwner();
    root->AddToOwner(self, nullptr, persistent);
    root->RefreshActivation();
}

Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActivation();
}

// An object is active when its own flag is on, it is not destroyed, and its parent is active or,
// for a root, its scene is loaded. Without a parent or scene the result is false, which keeps
// templates asleep.
void GameObject::RefreshActivation() {
    bool now = activeSelf_ && !destroyed_;
    if (now) {
        if (parent_) now = parent_->activeInHierarchy_;
        else now = scene_ && scene_->isLoaded();
    }
    if (now != activeInHierarchy_) SetActivation(now);
}

void GameObject::SetActivation(bool active) {
    activeInHierarchy_ = active;
    Restructured();
    // Updated for all components before the first callback, so isActiveAndEnabled already gives
    // the new answer when one component asks another.
    for (auto& c : components_)
        if (c->go_ == this) c->objectActive_ = active;
    // Iterates over a copy, since callbacks may add components and so reallocate components_. One
    // added during Awake is woken by Attach itself.
    auto comps = components_;
    // Awake and OnEnable may deactivate the object again; each step re-checks.
    if (active) {
        for (auto& c : comps) {
            if (c->destroyed_ || c->go_ != this) continue;
            if (!c->awoken_) {
                // Set before Awake runs, so if Awake switches the object off and on again, the
                // nested pass does not wake this component twice.
                c->awoken_ = true;
                Engine::Current().Register(c.get());
                c->Awake();
            }
            if (!activeInHierarchy_) return;
            if (c->enabled_ && !c->enableCalled_ && !c->destroyed_) {
                c->enableCalled_ = true;
                c->OnEnable();
            }
            if (!activeInHierarchy_) return;
        }
    } else {
        for (auto& c : comps) {
            if (c->go_ != this) continue;
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
            // Outside the enableCalled_ test, so the sequences of a disabled component stop too.
            Engine::Current().routines().StopAllOf(c.get());
        }
    }
    auto kids = children_;
    // Children follow after this object's own components. A child whose own flag is off computes
    // false again and its subtree is left alone.
    for (auto& ch : kids)
        if (ch->parent_ == this) ch->RefreshActivation();
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    Restructured();
    c->go_ = this;
    c->objectActive_ = activeInHierarchy_;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // On an inactive object the component is only stored; SetActivation wakes it when the object
    // first becomes active.
    if (!activeInHierarchy_) return;
    raw->awoken_ = true;
    Engine::Current().Register(raw);
    raw->Awake();
    if (activeInHierarchy_ && raw->enabled_ && !raw->enableCalled_ && !raw->destroyed_) {
        raw->enableCalled_ = true;
        raw->OnEnable();
    }
}

std::shared_ptr<GameObject> GameObject::DetachFromOwner() {
    Restructured();
    // This reference keeps the object alive between leaving the old owner's list and joining the
    // next one.
    auto self = std::static_pointer_cast<GameObject>(shared_from_this());
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), self), v.end());
        parent_ = nullptr;
    } else if (scene_) {
        auto& v = scene_->roots_;
        v.erase(std::remove(v.begin(), v.end(), self), v.end());
        scene_ = nullptr;
    }
    return self;
}

// Sets either parent_ or scene_ and clears the other, handing the shared pointer to the matching
// list. A negative or too large index appends, and roots are appended whatever the index.
// Activation is left to the caller.
void GameObject::AddToOwner(std::shared_ptr<GameObject> self, GameObject* newParent, Scene* newScene, int index) {
    Restructured();
    if (newParent) {
        parent_ = newParent;
        scene_ = nullptr;
        auto& v = newParent->children_;
        if (index < 0 || index > static_cast<int>(v.size())) v.push_back(std::move(self));
        else v.insert(v.begin() + index, std::move(self));
    } else {
        parent_ = nullptr;
        scene_ = newScene;
        if (newScene) newScene->roots_.push_back(std::move(self));
    }
    TransformChanged();  // new parent, new world matrix
}

GameObject* GameObject::FindInHierarchy(const std::string& wanted) {
    if (name == wanted) return this;
    for (auto& ch : children_)
        if (GameObject* g = ch->FindInHierarchy(wanted)) return g;
    return nullptr;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = parent_; g; g = g->parent_)
        if (g == ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == this || (newParent && newParent->IsChildOf(this))) {
        Log::Error("SetParent would make a cycle in the hierarchy; ignored");
        return;
    }
    // A null parent counts as no change only for an object already in a scene; a detached one goes
    // on and becomes a root.
    if (newParent == parent_ && (newParent || scene_)) return;
    // World values and the current scene are read before detaching, because both are found through
    // parent_.
    Vec2 wp = position();
    float wr = rotation();
    Vec2 ws = lossyScale();
    Scene* targetScene = nullptr;
    if (!newParent) {
        targetScene = scene();
        if (!targetScene || !targetScene->isLoaded()) targetScene = Engine::Current().scenes().ActiveScene();
    }
    auto self = DetachFromOwner();
    AddToOwner(self, newParent, targetScene);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec2 ps = newParent ? newParent->lossyScale() : Vec2{1, 1};
        // Divides out the new parent's scale: a world scale of 6 under a parent scale of 2 becomes
        // a local 3. An axis where the parent has 0 keeps the world value instead of dividing by
        // zero.
        SetLocalScale(Vec2{ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y});
    }
    RefreshActivation();
}

int GameObject::GetSiblingIndex() const {
    const auto& v = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    if (!parent_ && !scene_) return 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    std::vector<std::shared_ptr<GameObject>>* v = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!v) return;
    auto it = std::find_if(v->begin(), v->end(), [this](auto& p) { return p.get() == this; });
    if (it == v->end()) return;
    Restructured();
    auto self = *it;
    v->erase(it);
    // The size is taken after the erase, so among 4 siblings the highest index is 3.
    // SetAsLastSibling relies on this clamp for its oversized index.
    index = std::clamp(index, 0, static_cast<int>(v->size()));
    v->insert(v->begin() + index, std::move(self));
}
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

GameObject* GameObject::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& ch : children_) {
        if (ch->destroyed_ || ch->name != head) continue;
        if (slash == std::string::npos) return ch.get();
        // If this child has no match for the rest of the path, the search goes on to later
        // siblings of the same name.
        if (auto* r = ch->Find(path.substr(slash + 1))) return r;
    }
    return nullptr;
}

void GameObject::MarkWorldDirty() {
    worldDirty_ = true;
    for (auto& ch : children_) ch->TransformChanged();
}

Affine GameObject::LocalMatrix() const {
    turn_.For(localRotation_);
    return Affine::TRS(localPosition_, turn_.cs, turn_.sn, localScale_);
}

Affine GameObject::WorldMatrix() const {
    if (worldDirty_) {
        // The parent's matrix is brought up to date first, so a clean object has clean ancestors.
        // TransformChanged depends on that when it stops at an object already dirty.
        world_ = parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
        worldDirty_ = false;
    }
    return world_;
}
Vec2 GameObject::position() const {
    Affine m = WorldMatrix();
    return {m.tx, m.ty};
}
void GameObject::SetPosition(Vec2 world) {
    SetLocalPosition(parent_ ? parent_->WorldMatrix().Inverse().Apply(world) : world);
}
float GameObject::rotation() const {
    // Angles are summed without wrapping, so 200 degrees under a parent at 200 reads as 400.
    float r = localRotation_;
    for (const GameObject* p = parent_; p; p = p->parent_) r += p->localRotation_;
    return r;
}
void GameObject::SetRotation(float worldDeg) { SetLocalRotation(worldDeg - (parent_ ? parent_->rotation() : 0.0f)); }
Vec2 GameObject::lossyScale() const {
    Vec2 s = localScale_;
    // Multiplies scales axis by axis and takes no account of rotation between the levels.
    for (const GameObject* p = parent_; p; p = p->parent_) s = Vec2::Scale(s, p->localScale_);
    return s;
}

}  // namespace engine
