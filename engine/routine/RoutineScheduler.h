#pragma once
// Internal to the engine: the game does not include this header; a component starts and stops
// its timed sequences with StartCoroutine and StopCoroutine (engine/scene/Component.h).
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;

// Holds the running timed sequences and resumes them in the frame's sequence phase.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& h);
    void StopAllOf(const Component* owner);
    void Tick();
    void Clear();
    size_t Count() const;

private:
    struct Entry {
        Handle<Component> owner;
        const Component* ownerRaw = nullptr;
        Routine::Handle handle;
        std::shared_ptr<bool> running;
        bool stopRequested = false;
    };
    void Finish(Entry& e);
    std::vector<std::unique_ptr<Entry>> entries_;
    Entry* current_ = nullptr;
};

}  // namespace engine
