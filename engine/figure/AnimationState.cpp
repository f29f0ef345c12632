/*
 * Plays animations on numbered tracks, with a short blend when track 0 changes. Update advances
 * the clocks and queues events and completions, Apply poses the skeleton, BlendShown mixes that
 * pose with the one shown before, and Dispatch calls the handlers. Keeping Dispatch apart means
 * handlers never run while Update is walking the tracks. Replaced entries wait in a retired list
 * until the next Apply undoes their pose.
 */
#include "engine/figure/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/figure/Animation.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/Skeleton.h"

namespace engine {

namespace {
// A loop shorter than a frame must not spin: at most this many loops complete per update.
constexpr int kMaxLoopsPerUpdate = 64;
// Checked before the track list grows, so a wild track number cannot cause a huge allocation.
constexpr int kMaxTracks = 16;
}  // namespace

const std::string& TrackEntry::name() const {
    static const std::string none;
    return animation_ ? animation_->name : none;
}

float TrackEntry::duration() const { return animation_ ? animation_->duration : 0; }

AnimationState::AnimationState(const FigureData* data) : data_(data) {}

// A refused request returns null and leaves the current entry playing. The returned pointer is
// owned by the track: do not keep it beyond a replacement or clear.
TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    if (track < 0 || track >= kMaxTracks) {
        Log::Errorf("animation \"{}\" refused: there is no track {}", name, track);
        return nullptr;
    }
    const Animation* anim = data_ ? data_->FindAnimation(name) : nullptr;
    if (!anim) {
        Log::Errorf("figure \"{}\" has no animation \"{}\"", data_ ? data_->name() : std::string("(none)"), name);
        return nullptr;
    }
    // Skipped track numbers become null entries, which is why the loops over tracks test for null.
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1);
    if (tracks_[static_cast<size_t>(track)]) Retire(tracks_[static_cast<size_t>(track)]);
    auto e = std::make_shared<TrackEntry>();
    e->animation_ = anim;
    e->track_ = track;
    e->loop_ = loop;
    tracks_[static_cast<size_t>(track)] = e;
    if (track == 0 && mixDuration > 0) {
        // Only the request is noted here; the starting pose is copied in Apply, where the skeleton
        // is at hand. Starting again during a blend restarts the full duration.
        mixCapture_ = true;
        mixLeft_ = mixTotal_ = mixDuration;
    }
    ++changes_;
    return e.get();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(track)].get();
}

void AnimationState::Retire(const std::shared_ptr<TrackEntry>& e) {
    // Only which animations posed bones matters: one entry per animation keeps this bounded
    // while a hidden figure is told to play again and again without being posed.
    for (auto& r : retired_)
        if (r->animation_ == e->animation_) return;
    retired_.push_back(e);
}

void AnimationState::ClearTracks() {
    for (auto& t : tracks_)
        if (t) Retire(t);
    tracks_.clear();
    ++changes_;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size() || !tracks_[static_cast<size_t>(track)]) return;
    Retire(tracks_[static_cast<size_t>(track)]);
    // Emptied rather than erased, so higher tracks keep their numbers.
    tracks_[static_cast<size_t>(track)].reset();
    ++changes_;
}

int AnimationState::onEvent(EventHandler handler) {
    int id = nextId_++;
    // An empty handler gets an id but is not stored, since calling it would throw. The shared
    // pointer lets Dispatch copy the list cheaply and keeps a handler alive if it unsubscribes
    // itself while running.
    if (handler) eventHandlers_.push_back({id, std::make_shared<EventHandler>(std::move(handler))});
    return id;
}

int AnimationState::onComplete(CompleteHandler handler) {
    int id = nextId_++;
    if (handler) completeHandlers_.push_back({id, std::make_shared<CompleteHandler>(std::move(handler))});
    return id;
}

// Both kinds of handler draw ids from one counter, so an id matches at most one subscription.
void AnimationState::Unsubscribe(int id) {
    std::erase_if(eventHandlers_, [id](const EventSub& s) { return s.id == id; });
    std::erase_if(completeHandlers_, [id](const CompleteSub& s) { return s.id == id; });
}

void AnimationState::ClearSubscriptions() {
    eventHandlers_.clear();
    completeHandlers_.clear();
}

void AnimationState::QueueEvents(const std::shared_ptr<TrackEntry>& e, float upTo) {
    for (const EventKey& ev : e->animation_->events)
        if (ev.time > e->fired_ && ev.time <= upTo) queue_.push_back({e, &ev.name});
    e->fired_ = std::max(e->fired_, upTo);
}

void AnimationState::Update(float dt) {
    if (disposed_) return;
    dt = std::max(0.0f, dt) * timeScale;
    // The blend follows the overall time scale but not the scale of a single entry.
    if (mixLeft_ > 0) mixLeft_ = std::max(0.0f, mixLeft_ - dt);
    for (size_t i = 0; i < tracks_.size(); ++i) {
        // Holds a share of the entry, and the queue takes further ones, so queued items stay valid
        // if the track is replaced.
        std::shared_ptr<TrackEntry> e = tracks_[i];
        if (!e || e->done_) continue;
        float step = dt * std::max(0.0f, e->timeScale);
        float t = e->time_ + step;
        e->trackTime_ += step;
        const float dur = e->animation_->duration;
        if (!e->loop_) {
            if (t >= dur) {
                // Remaining events go in before the completion. The time then stays at the end, so
                // Apply keeps showing the last pose, and done_ stops a second completion.
                QueueEvents(e, dur);
                queue_.push_back({e, nullptr});
                e->time_ = dur;
                e->done_ = true;
                ++e->completions_;
            } else {
                QueueEvents(e, t);
                e->time_ = t;
            }
            continue;
        }
        // Kept apart because subtracting a zero duration below would never bring t down, and each
        // update would report 64 completions.
        if (dur <= 0) {
            // A zero-length loop completes once per update.
            QueueEvents(e, 0);
            queue_.push_back({e, nullptr});
            ++e->completions_;
            e->fired_ = -1;
            e->time_ = 0;
            continue;
        }
        int loops = 0;
        // With a duration of 0.5 and t at 1.2, two passes each queue the rest of a loop and a
        // completion, leaving t at 0.2. Events up to 0.2 are then queued after the loop.
        while (t >= dur && loops < kMaxLoopsPerUpdate) {
            QueueEvents(e, dur);
            queue_.push_back({e, nullptr});
            ++e->completions_;
            ++loops;
            t -= dur;
            e->fired_ = -1;
        }
        if (t >= dur) t = std::fmod(t, dur);  // the rest of a huge step is skipped quietly
        QueueEvents(e, t);
        e->time_ = t;
    }
}

void AnimationState::Apply(Skeleton& skeleton) {
    if (!retired_.empty()) {
        // What a replaced animation posed goes back to the setup pose; the new one poses on top.
        for (auto& r : retired_)
            if (r->animation_ && skeleton.data() == data_) r->animation_->ResetKeyed(skeleton);
        retired_.clear();
    }
    // Bone and slot indices belong to one set of figure data, so a skeleton built from other data
    // is not posed.
    if (skeleton.data() != data_) return;
    if (mixCapture_) {
        // The blend starts from what was last on screen (before any reset to the setup pose).
        mixCapture_ = false;
        mixFrom_ = skeleton.shownPose;
        // Without a matching earlier pose, for instance before anything was shown, there is
        // nothing to blend from and the new pose appears at once.
        if (mixFrom_.size() != skeleton.bones().size()) mixLeft_ = 0;
    }
    // Tracks are applied in ascending order, so where two key the same channel the higher one
    // wins.
    for (auto& e : tracks_)
        if (e) e->animation_->Apply(skeleton, e->time_);
}

// Replaces the bones' pose with the blended one and saves the unblended pose in target, from which
// a caller can restore it. On false, neither is changed.
bool AnimationState::BlendShown(Skeleton& skeleton, std::vector<BonePose>& target) const {
    if (mixLeft_ <= 0 || mixTotal_ <= 0 || mixFrom_.size() != skeleton.bones().size()) return false;
    // The weight of the new pose: with 0.05 s left of 0.2 s it is 0.75.
    const float a = 1.0f - mixLeft_ / mixTotal_;
    auto& bones = skeleton.bones();
    target.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        Bone& b = bones[i];
        target[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
        const BonePose& f = mixFrom_[i];
        // From 350 to 10 degrees the difference of -340 becomes 20, so halfway the bone stands at
        // 360 instead of swinging back through 180.
        float turn = std::remainder(b.rotation - f.rotation, 360.0f);  // the short way round
        b.rotation = f.rotation + turn * a;
        b.x = f.x + (b.x - f.x) * a;
        b.y = f.y + (b.y - f.y) * a;
        b.scaleX = f.scaleX + (b.scaleX - f.scaleX) * a;
        b.scaleY = f.scaleY + (b.scaleY - f.scaleY) * a;
    }
    return true;
}

void AnimationState::Dispatch() {
    if (queue_.empty()) return;
    // The queue is emptied before any handler runs, so whatever is queued meanwhile waits for the
    // next Dispatch.
    auto items = std::move(queue_);
    queue_.clear();
    for (const Queued& q : items) {
        if (disposed_) return;
        const std::shared_ptr<TrackEntry>& e = q.entry;
        if (GetCurrent(e->track_) != e.get()) continue;  // replaced or cleared by an earlier handler
        // A null event name marks a completion.
        if (q.event) {
            // The copy allows handlers to subscribe or unsubscribe during the loop. Such a change
            // takes effect from the next queued item.
            auto handlers = eventHandlers_;
            for (auto& h : handlers) {
                (*h.fn)(e->name(), *q.event);
                if (disposed_) return;
            }
        } else {
            auto handlers = completeHandlers_;
            for (auto& h : handlers) {
                (*h.fn)(e->name());
                // A handler may dispose this state; the remaining handlers and items are then
                // dropped.
                if (disposed_) return;
            }
        }
    }
}

}  // namespace engine
