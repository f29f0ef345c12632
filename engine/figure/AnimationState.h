#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/figure/Skeleton.h"

namespace engine {

class Animation;
class FigureData;
class Skeleton;
struct BonePose;

// One animation playing on a track.
class TrackEntry {
public:
    const std::string& name() const;
    const Animation* animation() const { return animation_; }
    int trackIndex() const { return track_; }
    bool loop() const { return loop_; }
    float duration() const;
    // Time inside the animation (0 .. duration; for a loop, inside the current loop).
    float time() const { return time_; }
    // Time since the entry started, all loops included.
    float trackTime() const { return trackTime_; }
    int completedLoops() const { return completions_; }
    // A non-looping entry that reached its end; it holds its last pose.
    bool IsComplete() const { return done_; }
    float timeScale = 1;

private:
    friend class AnimationState;
    const Animation* animation_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    bool done_ = false;
    float time_ = 0;
    float trackTime_ = 0;
    float fired_ = -1;  // events up to this animation time have been delivered in this loop
    int completions_ = 0;
};

// Tracks of animations on one skeleton, with event and completion delivery. Track 0 is the
// one the game uses; higher tracks are applied over it.
class AnimationState {
public:
    using EventHandler = std::function<void(const std::string& animation, const std::string& event)>;
    using CompleteHandler = std::function<void(const std::string& animation)>;

    explicit AnimationState(const FigureData* data = nullptr);

    // Replaces what plays on track; null (logged) for an animation the figure data lacks.
    // The returned entry stays valid until the track changes again.
    TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    TrackEntry* GetCurrent(int track) const;
    void ClearTracks();
    void ClearTrack(int track);
    int TrackCount() const { return static_cast<int>(tracks_.size()); }

    // Subscriptions live as long as this state; re-initialising a figure gives it a new state.
    int onEvent(EventHandler handler);
    int onComplete(CompleteHandler handler);
    void Unsubscribe(int id);
    void ClearSubscriptions();
    size_t SubscriptionCount() const { return eventHandlers_.size() + completeHandlers_.size(); }

    // Advances every track by dt x timeScale and queues the events and completions passed, in
    // time order: every event passed fires once, a loop's events before that loop's completion.
    void Update(float dt);
    // Poses the skeleton from every track, lowest first.
    void Apply(Skeleton& skeleton);
    // While a new animation blends in: moves the bones' local values towards the animation's
    // (kept in target) from the pose shown before it. False when no blend runs.
    bool BlendShown(Skeleton& skeleton, std::vector<BonePose>& target) const;
    // Delivers what Update queued. A handler may set animations, re-initialise the figure or
    // clear tracks: what was queued for an entry that no longer plays is dropped.
    void Dispatch();
    bool HasQueued() const { return !queue_.empty(); }

    float timeScale = 1;
    // Seconds over which a new animation on track 0 blends in from the pose shown before it.
    float mixDuration = 0;
    bool mixing() const { return mixLeft_ > 0; }
    const FigureData* data() const { return data_; }
    // Set when the owning figure replaced this state; stops a dispatch in progress.
    void Dispose() { disposed_ = true; queue_.clear(); }
    bool disposed() const { return disposed_; }
    // Bumped by every change of tracks, so the figure knows to re-pose after a handler ran.
    uint64_t changes() const { return changes_; }

private:
    struct Queued {
        std::shared_ptr<TrackEntry> entry;
        const std::string* event = nullptr;  // null: completion
    };
    void QueueEvents(const std::shared_ptr<TrackEntry>& e, float upTo);
    void Retire(const std::shared_ptr<TrackEntry>& e);

    const FigureData* data_ = nullptr;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    std::vector<std::shared_ptr<TrackEntry>> retired_;  // replaced entries whose pose must be undone
    std::vector<Queued> queue_;
    struct EventSub { int id; std::shared_ptr<EventHandler> fn; };
    struct CompleteSub { int id; std::shared_ptr<CompleteHandler> fn; };
    std::vector<EventSub> eventHandlers_;
    std::vector<CompleteSub> completeHandlers_;
    int nextId_ = 1;
    float mixLeft_ = 0;
    float mixTotal_ = 0;
    bool mixCapture_ = false;
    std::vector<BonePose> mixFrom_;
    bool disposed_ = false;
    uint64_t changes_ = 0;
};

}  // namespace engine
