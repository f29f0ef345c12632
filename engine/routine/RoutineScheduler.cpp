/*
 * Runs coroutines for components, tying each entry's coroutine handle to an owner and to a shared
 * running flag that the caller's RoutineHandle is built from. Start adds an entry and resumes it
 * at once, Tick advances the live ones, and both end them through Finish, which clears the flag
 * and destroys the coroutine. current_ names the entry being resumed, so that a stop from inside
 * it waits until it yields.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/scene/Component.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto e = std::make_unique<Entry>();
    e->owner = Handle<Component>(owner);
    e->ownerRaw = owner;
    e->handle = routine.Release();
    e->running = std::make_shared<bool>(true);
    Entry* raw = e.get();
    entries_.push_back(std::move(e));
    RoutineHandle result(raw->running);
    // First step runs now, like a direct call.
    Entry* outer = current_;
    current_ = raw;
    bool done = Routine::Resume(raw->handle);
    // Putting the previous entry back lets a routine start another in the middle of its own step
    // and still count as current afterwards.
    current_ = outer;
    if (done || raw->stopRequested) Finish(*raw);
    return result;
}

void RoutineScheduler::Finish(Entry& e) {
    if (!e.handle) return;
    *e.running = false;
    if (&e == current_) {  // stopped from inside itself: destroyed once it yields
        e.stopRequested = true;
        return;
    }
    e.handle.destroy();
    e.handle = {};
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    if (!h.Running()) return;
    for (auto& e : entries_)
        if (e->running == h.Token()) Finish(*e);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (auto& e : entries_)
        if (e->ownerRaw == owner && e->handle) Finish(*e);
}

void RoutineScheduler::Tick() {
    // Index loop: routines started during the tick are appended and first resumed next frame.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry* e = entries_[i].get();
        if (!e->handle) continue;
        if (!e->owner) {  // owner destroyed
            Finish(*e);
            continue;
        }
        current_ = e;
        bool done = Routine::Advance(e->handle);
        current_ = nullptr;
        if (done || e->stopRequested) Finish(*e);
    }
    // Finished entries keep their slot with a null handle until this point, so stopping routines
    // during the loop does not shift the indexes.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->handle; }),
                   entries_.end());
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        if (e->handle) {
            *e->running = false;
            e->handle.destroy();
            e->handle = {};
        }
    entries_.clear();
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->handle ? 1 : 0;
    return n;
}

}  // namespace engine
