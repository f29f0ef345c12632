/*
 * Runs the frame and keeps the lists it walks. Components enter through Register, wait in
 * pendingStart_ until RunUpdates starts them, and become null slots in Unregister until a later
 * pass closes the gaps. Destruction is deferred: QueueDestroy collects objects, and DestroyNow,
 * near the end of Step, runs their callbacks and detaches them. Each engine remembers the one that
 * was current before it, so nested engines must be destroyed in the reverse order of their making.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/device/BasicDevice.h"
#include "engine/store/AtomicFile.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    previous_ = g_current;
    // Set before any part is built, so Current() already answers while the scene manager, store
    // and device are being made.
    g_current = this;
    scenes_ = std::make_unique<SceneManager>();
    std::string storePath;
    if (!options_.dataDir.empty()) {
        dataFolder_ = DataFolder::Open(options_.dataDir, &dataFolderError_);
        if (dataFolder_) {
            storePath = (std::filesystem::path(options_.dataDir) / "prefs.json").string();
        } else {
            Log::Error(dataFolderError_);
            // With the directory cleared, dataDir() reports none, the store gets an empty path and
            // a BasicDevice made below gets no folder either.
            options_.dataDir.clear();
        }
    }
    store_ = std::make_unique<KeyValueStore>(storePath);
    device_ = options_.device ? options_.device : std::make_shared<BasicDevice>(options_.dataDir);
}

Engine::~Engine() {
    // Teardown callbacks run while routines, tweens, store and systems still exist. The flush
    // follows them so that values stored in an OnDestroy are written, and g_current is restored
    // last so that they still find this engine.
    scenes_->UnloadAll();
    DestroyNow();
    scenes_->ReleaseDeadScenes();
    routines_.Clear();
    tweens_.Clear();
    store_->Flush();
    for (auto& list : systems_) list.clear();
    services_.clear();
    components_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("no engine is running");
        std::abort();
    }
    return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::AddSystem(Phase phase, std::shared_ptr<System> system) {
    // Systems of one phase tick in the order they were added.
    systems_[static_cast<int>(phase)].push_back(std::move(system));
}

void Engine::Register(Component* c) {
    // A second registration is ignored, so a component is never listed, or updated, twice.
    if (c->registered_) return;
    c->registered_ = true;
    components_.push_back(c);
    pendingStart_.push_back(c);
    if (c->HasUpdate()) updaters_.push_back(c);
    if (c->HasLateUpdate()) lateUpdaters_.push_back(c);
}

void Engine::Unregister(Component* c) {
    if (!c->registered_) return;
    c->registered_ = false;
    // Slots are nulled, not erased, because a pass may be walking these lists by index: erasing
    // slot 3 would move slot 4 into it and the pass would skip that component.
    for (auto* list : {&components_, &pendingStart_, &updaters_, &lateUpdaters_})
        std::replace(list->begin(), list->end(), c, static_cast<Component*>(nullptr));
    holes_ = true;
}

size_t Engine::ComponentCount() const {
    return static_cast<size_t>(std::count_if(components_.begin(), components_.end(), [](auto* c) { return c; }));
}

void Engine::QueueDestroy(std::shared_ptr<Object> obj) {
    // The queue shares ownership, so the object outlives the caller's last reference until
    // DestroyNow handles it.
    if (obj) destroyQueue_.push_back(std::move(obj));
}

template <class F>
void Engine::ForEachLiveComponent(std::vector<Component*>& list, F f) {
    size_t n = list.size();  // components added during the pass wait for the next frame
    // Walks by index because a callback may register a component, and the push_back could move the
    // vector's storage and invalidate iterators.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_ && c->isActiveAndEnabled()) f(c);
    }
}

void Engine::RunUpdates() {
    // A waiting component can start only after something was enabled, activated, added or
    // destroyed, which moves the structure's count: unchanged since the last look, with none
    // added, the look would find the same nothing to start (an inactive panel's thousands).
    const uint64_t structure = GameObject::StructureVersion();
    if (structure != pendingLookedAt_ || pendingStart_.size() != pendingLeft_) {
        // The list is moved out first, so a component registered by a Start lands in the fresh
        // pendingStart_ and waits for the next frame.
        auto pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : pending) {
            if (!c || c->destroyed_ || c->started_) continue;
            if (c->isActiveAndEnabled()) {
                // Set before the update passes below, so a component gets its first Update in the
                // same frame as its Start.
                c->started_ = true;
                c->Start();
            } else {
                pendingStart_.push_back(c);  // starts once it is enabled on an active object
            }
        }
        // The count from before the pass: a Start that enabled one already passed over moved
        // it, so that one is looked at again next frame, as it always was.
        pendingLookedAt_ = structure;
        pendingLeft_ = pendingStart_.size();
    }
    ForEachLiveComponent(updaters_, [](Component* c) { c->Update(); });
    ForEachLiveComponent(lateUpdaters_, [](Component* c) { c->LateUpdate(); });
    // The lists hold thousands of components and most frames unregister none.
    if (!holes_) return;
    holes_ = false;
    // pendingStart_ is left out because the loop above drops its null slots when it rebuilds the
    // list.
    for (auto* list : {&components_, &updaters_, &lateUpdaters_})
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
}

namespace {
void CallOnDestroy(GameObject* g, RoutineScheduler& routines, Engine& eng) {
    // Works on a copy, so an OnDestroy that changes the object's components does not disturb the
    // walk; the children below are copied for the same reason. An object's own components go
    // before those of its children.
    auto comps = g->components();
    for (auto& c : comps) {
        routines.StopAllOf(c.get());
        if (c->gameObject() == g) {
            c->OnDestroy();
            eng.Unregister(c.get());
        }
    }
    auto kids = g->children();
    for (auto& ch : kids) CallOnDestroy(ch.get(), routines, eng);
}
}  // namespace

void Engine::DestroyNow() {
    // OnDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        // The batch holds a reference to each object until the whole batch is done, so the raw
        // pointers below stay valid even after the owner lets go.
        for (auto& obj : batch) {
            if (auto* g = dynamic_cast<GameObject*>(obj.get())) {
                if (g->activeInHierarchy_) g->SetActivation(false);
                CallOnDestroy(g, routines_, *this);
                g->DetachFromOwner();
            } else if (auto* c = dynamic_cast<Component*>(obj.get())) {
                GameObject* owner = c->go_;
                // OnDisable goes only to a component whose enable was delivered, and the flag is
                // cleared first so it cannot be delivered twice. Likewise OnDestroy goes only to
                // one that was awoken.
                if (c->enableCalled_) {
                    c->enableCalled_ = false;
                    c->OnDisable();
                }
                routines_.StopAllOf(c);
                if (c->awoken_) c->OnDestroy();
                Unregister(c);
                if (owner) {
                    GameObject::Restructured();
                    auto& v = owner->components_;
                    v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
                }
            }
        }
    }
    scenes_->ReleaseDeadScenes();
}

void Engine::Step(float dt) {
    if (dt < 0) dt = 0;
    auto tick = [&](Phase p) {
        for (auto& s : systems_[static_cast<int>(p)]) s->Tick(clocks_.deltaTime, clocks_.unscaledDeltaTime);
    };
    if (worldPaused_) {
        float scale = clocks_.timeScale;
        // The scale is 0 just for this Advance and then put back, so a scale the game had set, say
        // 0.5, survives the pause.
        clocks_.timeScale = 0;
        clocks_.Advance(dt);
        clocks_.timeScale = scale;
        tick(Phase::Input);  // the ad network lives here and may end the pause for the next frame
        DestroyNow();
        if (store_->Dirty()) store_->Flush();
        tick(Phase::Render);
        return;
    }
    clocks_.Advance(dt);
    const float scaled = clocks_.deltaTime, real = clocks_.unscaledDeltaTime;
    tick(Phase::Input);
    RunUpdates();
    routines_.Tick();
    tweens_.Tick(scaled, real);
    tick(Phase::Animation);
    tick(Phase::Physics);
    scenes_->Tick();
    // Comes after every phase that may queue objects, so they are gone before rendering, and
    // before the flush, so what their OnDestroy stores is written in this frame.
    DestroyNow();
    if (store_->Dirty()) store_->Flush();
    tick(Phase::Render);
}

bool Engine::RunUntil(const std::function<bool()>& pred, float dt, float maxSeconds) {
    double end = clocks_.realtime + maxSeconds;
    // The condition is tested before the first step and before the deadline: if it already holds
    // no frame runs, and one that comes true on the last frame still counts.
    while (!pred()) {
        if (clocks_.realtime >= end) return false;
        Step(dt);
    }
    return true;
}

void Engine::RunFor(float seconds, float dt) {
    // Half a frame is taken off so that rounding in the summed clock cannot add a frame. For 1
    // second at dt 0.25 the end is 0.875 ahead: steps begin at 0, 0.25, 0.5 and 0.75, and the loop
    // stops at 1.
    double end = clocks_.realtime + seconds - dt * 0.5;
    while (clocks_.realtime < end) Step(dt);
}

void Engine::SendApplicationPause(bool paused) {
    paused_ = paused;
    // Iterates over a copy because a handler may register components, which could move the list's
    // storage.
    auto comps = components_;
    for (Component* c : comps)
        if (c && !c->destroyed_ && c->go_ && c->go_->activeInHierarchy()) c->OnApplicationPause(paused);
    // Flushed after the handlers, so what they store on the way into the pause is written too.
    if (paused) store_->Flush();
}

void Engine::SendApplicationQuit() {
    auto comps = components_;
    for (Component* c : comps)
        if (c && !c->destroyed_ && c->go_ && c->go_->activeInHierarchy()) c->OnApplicationQuit();
    store_->Flush();
    // Only a flag: Step does not look at it, so whoever runs the frames has to check
    // quitRequested() and stop.
    quitRequested_ = true;
}

}  // namespace engine
