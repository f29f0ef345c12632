#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A named set of root objects. Scenes are built by code: a builder registered with the
// SceneManager fills the scene when it is loaded.
class Scene {
public:
    explicit Scene(std::string name, bool live = true) : name_(std::move(name)), live_(live) {}
    const std::string& name() const { return name_; }
    bool isLoaded() const { return live_; }
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

private:
    friend class GameObject;
    friend class SceneManager;
    std::string name_;
    bool live_;
    std::vector<std::shared_ptr<GameObject>> roots_;
};

}  // namespace engine
