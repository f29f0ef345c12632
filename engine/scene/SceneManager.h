#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// A background scene load. Progress climbs to 0.9 over a few frames and stays there until
// allowSceneActivation is true; the scene is then built and becomes the active one.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string scene;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    SceneManager();
    ~SceneManager();

    void RegisterScene(const std::string& name, Builder builder);
    bool HasScene(const std::string& name) const;
    // Replaces every loaded scene (except the persistent one) with a new copy of name, now.
    Scene* LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    void UnloadScene(Scene* scene);

    // The scene new root objects go to (an "Untitled" one is made when none is loaded).
    Scene* ActiveScene();
    std::string ActiveSceneName() const { return active_ ? active_->name() : std::string(); }
    Scene* PersistentScene() const { return persistent_.get(); }
    // Loaded scenes, the persistent one last.
    std::vector<Scene*> LoadedScenes() const;
    // Whether scene is one of LoadedScenes(), without building the list.
    bool IsLoaded(const Scene* scene) const;

    // First object of type T in the loaded scenes (active ones only unless includeInactive).
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Scene* s : LoadedScenes())
            for (auto& r : s->roots())
                if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* s : LoadedScenes())
            for (auto& r : s->roots()) r->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    GameObject* FindByName(const std::string& name) const;

    // Engine hooks: progress pending loads, and tear everything down.
    void Tick();
    void UnloadAll();
    void ReleaseDeadScenes();

private:
    void DestroyScene(std::shared_ptr<Scene> s);
    std::map<std::string, Builder> builders_;
    std::vector<std::shared_ptr<Scene>> scenes_;
    std::shared_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
    std::vector<std::shared_ptr<Scene>> dying_;  // unloaded, waiting for the destruction phase
};

}  // namespace engine
