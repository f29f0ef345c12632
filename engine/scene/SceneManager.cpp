/*
 * Owns the loaded scenes and swaps them. Ordinary scenes sit in scenes_ and the persistent one
 * apart, so loading and unloading pass it by. A load, direct or queued for Tick, retires the old
 * scenes through DestroyScene, then runs the registered builder on an empty new one. Retired
 * scenes wait in dying_ until ReleaseDeadScenes finds them without roots, and changes to the set
 * of scenes are announced through GameObject::Restructured.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"

namespace engine {

SceneManager::SceneManager() : persistent_(std::make_shared<Scene>("DontDestroyOnLoad")) {
    auto untitled = std::make_shared<Scene>("Untitled");
    active_ = untitled.get();
    scenes_.push_back(std::move(untitled));
}
SceneManager::~SceneManager() = default;

void SceneManager::RegisterScene(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }
bool SceneManager::HasScene(const std::string& name) const { return builders_.count(name) > 0; }

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

// Compares addresses without reading through the pointer, so it can be asked about a scene that is
// already gone. Scenes waiting in dying_ count as not loaded.
bool SceneManager::IsLoaded(const Scene* scene) const {
    if (scene == persistent_.get()) return true;
    for (auto& s : scenes_)
        if (s.get() == scene) return true;
    return false;
}

void SceneManager::DestroyScene(std::shared_ptr<Scene> s) {
    GameObject::Restructured();
    // Objects are marked now and torn down in the frame's destruction phase, so raw pointers
    // held during this frame stay valid.
    auto roots = s->roots_;
    // Walks a copy of the roots, so the loop holds even if the scene's own list changes meanwhile.
    for (auto& r : roots) GameObject::Destroy(r.get());
    s->live_ = false;
    dying_.push_back(std::move(s));
}

Scene* SceneManager::LoadScene(const std::string& name) {
    auto it = builders_.find(name);
    // Checked before anything is unloaded: an unknown name leaves the current scenes as they were.
    if (it == builders_.end()) {
        Log::Errorf("scene \"{}\" does not exist", name);
        return nullptr;
    }
    GameObject::Restructured();
    auto old = scenes_;
    scenes_.clear();
    for (auto& s : old) DestroyScene(s);
    auto scene = std::make_shared<Scene>(name);
    // Set before the builder runs, so that root objects it creates through ActiveScene land in the
    // new scene.
    active_ = scene.get();
    scenes_.push_back(scene);
    it->second(*scene);
    return scene.get();
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene = name;
    if (!HasScene(name)) {
        Log::Errorf("scene \"{}\" does not exist", name);
        // An unknown name gives an operation that is already done but never queued; its progress
        // stays 0.
        op->isDone = true;
        return op;
    }
    pending_.push_back(op);
    return op;
}

void SceneManager::UnloadScene(Scene* scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](auto& s) { return s.get() == scene; });
    if (it == scenes_.end()) return;
    GameObject::Restructured();
    // This copy keeps the scene alive once erase drops the list's own reference.
    auto s = *it;
    scenes_.erase(it);
    if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    DestroyScene(s);
}

void SceneManager::Tick() {
    // Works on a copy because a builder run by LoadScene may queue more loads; those first advance
    // on the next Tick.
    auto pending = pending_;
    for (auto& op : pending) {
        // Progress goes 0.3, 0.6, 0.9, so an operation free to activate loads on its third Tick.
        op->progress = std::min(0.9f, op->progress + 0.3f);
        if (op->progress >= 0.9f && op->allowSceneActivation) {
            LoadScene(op->scene);
            op->progress = 1;
            op->isDone = true;
        }
    }
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](auto& op) { return op->isDone; }),
                   pending_.end());
}

void SceneManager::ReleaseDeadScenes() {
    const size_t before = dying_.size();
    dying_.erase(std::remove_if(dying_.begin(), dying_.end(), [](auto& s) { return s->roots_.empty(); }),
                 dying_.end());
    if (dying_.size() != before) GameObject::Restructured();
}

void SceneManager::UnloadAll() {
    pending_.clear();
    GameObject::Restructured();
    auto old = scenes_;
    scenes_.clear();
    active_ = nullptr;
    for (auto& s : old) DestroyScene(s);
    DestroyScene(persistent_);
    persistent_ = std::make_shared<Scene>("DontDestroyOnLoad");
}

Scene* SceneManager::ActiveScene() {
    // active_ is null after UnloadAll, or once the last ordinary scene is unloaded.
    if (!active_) {
        auto untitled = std::make_shared<Scene>("Untitled");
        active_ = untitled.get();
        scenes_.push_back(std::move(untitled));
        GameObject::Restructured();
    }
    return active_;
}

// Looks at root objects only, not their children, and reaches the persistent scene last.
GameObject* SceneManager::FindByName(const std::string& name) const {
    for (Scene* s : LoadedScenes())
        for (auto& r : s->roots()) {
            if (r->name == name && !r->IsDestroyed()) return r.get();
        }
    return nullptr;
}

}  // namespace engine
