#pragma once
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/System.h"
#include "engine/device/Device.h"
#include "engine/resources/Resources.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/DataFolder.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

namespace engine {

struct EngineOptions {
    // Where the key-value store and other per-player files live. Empty: nothing is written.
    // The engine owns the folder for its life (DataFolder); when it cannot (another process
    // owns it, it cannot be made or written) nothing is written either and dataFolderError says
    // why: the application then stops, as a second instance must not write.
    std::string dataDir;
    // Device services, given by the backend; a BasicDevice on dataDir (no link opener) when null.
    std::shared_ptr<Device> device;
};

// Owns every engine part and runs one frame in this fixed order:
//   1 input            (Phase::Input systems)
//   2 per-frame updates (pending Start, then Update, then LateUpdate of every component)
//   3 timed sequences
//   4 tweens
//   5 figure animation (Phase::Animation: events, completions)
//   6 physics          (Phase::Physics)
//   7 destruction of objects marked for it, scene activation, store flush
//   8 render           (Phase::Render)
// One engine is current at a time; the static accessors (Time, Tweens, GameObject::Create) use it.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    void Step(float dt);
    // Steps frames of dt until pred is true or maxSeconds of real time passed; true if pred held.
    bool RunUntil(const std::function<bool()>& pred, float dt = 1.0f / 60, float maxSeconds = 600);
    void RunFor(float seconds, float dt = 1.0f / 60);

    Time::Clocks& clocks() { return clocks_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    KeyValueStore& store() { return *store_; }
    Device& device() { return *device_; }
    Resources& resources() { return resources_; }
    // The data folder owned by this engine; empty when none was asked for or it is unusable.
    const std::string& dataDir() const { return options_.dataDir; }
    // Why the data folder asked for cannot be used; empty when it can (or none was asked for).
    const std::string& dataFolderError() const { return dataFolderError_; }

    void AddSystem(Phase phase, std::shared_ptr<System> system);
    template <class T>
    T* GetSystem() const {
        for (auto& list : systems_)
            for (auto& s : list)
                if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // Typed services (audio output, ad network, remote configuration ...), one per type.
    template <class T>
    void SetService(std::shared_ptr<T> service) { services_[std::type_index(typeid(T))] = std::move(service); }
    template <class T>
    T* GetService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    std::shared_ptr<T> GetServiceShared() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // The application's life, as a phone reports it, delivered to every live component.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    bool paused() const { return paused_; }
    // While a full-screen ad covers the screen the game stands still, as on a phone: frames run
    // input, the ad network and rendering only, and game time does not advance.
    void SetWorldPaused(bool on) { worldPaused_ = on; }
    bool worldPaused() const { return worldPaused_; }

    // Component registry (used by GameObject).
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueDestroy(std::shared_ptr<Object> obj);
    void DestroyNow();
    size_t ComponentCount() const;

private:
    void RunUpdates();
    template <class F>
    void ForEachLiveComponent(std::vector<Component*>& list, F f);

    EngineOptions options_;
    std::unique_ptr<DataFolder> dataFolder_;
    std::string dataFolderError_;
    Time::Clocks clocks_;
    std::unique_ptr<SceneManager> scenes_;
    RoutineScheduler routines_;
    TweenManager tweens_;
    std::unique_ptr<KeyValueStore> store_;
    std::shared_ptr<Device> device_;
    Resources resources_;
    std::vector<std::shared_ptr<System>> systems_[static_cast<int>(Phase::Count)];
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<Component*> components_;
    std::vector<Component*> updaters_, lateUpdaters_;  // the registered ones that override them
    std::vector<Component*> pendingStart_;
    uint64_t pendingLookedAt_ = ~uint64_t{0};  // the structure's count when pendingStart_ was last looked at
    size_t pendingLeft_ = 0;                   // and how many it held after
    bool holes_ = false;  // a component was unregistered since the lists were last compacted
    std::vector<std::shared_ptr<Object>> destroyQueue_;
    int targetFrameRate_ = 60;
    bool quitRequested_ = false;
    bool paused_ = false;
    bool worldPaused_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace engine
