/*
 * Creates tweens and advances them frame by frame. A factory in Tweens fills a shared TweenState
 * with closures and hands it to the current engine's TweenManager; the returned Tween shares that
 * state, so chained settings reach a tween that is already queued. Tick takes each state through
 * delay, begin, apply, loops and completion in that order. Kill only marks a state, and Tick drops
 * marked ones after its walk, so a callback can kill tweens while the list is being walked.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

Tween& Tween::SetEase(Ease e) { if (s_) s_->ease = e; return *this; }
Tween& Tween::SetDelay(float seconds) { if (s_) s_->delay = std::max(0.0f, seconds); return *this; }
Tween& Tween::SetUpdate(bool ignoreTimeScale) { if (s_) s_->ignoreTimeScale = ignoreTimeScale; return *this; }
Tween& Tween::SetLoops(int loops, LoopType type) {
    // A count of 0 is stored as one pass. Any negative count, not just -1, repeats without end.
    if (s_) { s_->loops = loops == 0 ? 1 : loops; s_->loopType = type; }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) { if (s_) s_->onComplete = std::move(f); return *this; }
Tween& Tween::OnUpdate(std::function<void()> f) { if (s_) s_->onUpdate = std::move(f); return *this; }
Tween& Tween::SetTarget(GameObject* target) {
    if (s_ && target) {
        // The weak pointer tells when the object is gone. The raw pointer serves only as an
        // identity for KillTarget to compare and is not dereferenced.
        s_->target = target->weak_from_this();
        s_->hasTarget = true;
        s_->targetRaw = target;
    }
    return *this;
}
bool Tween::IsActive() const { return s_ && !s_->killed && !s_->finished; }
float Tween::Duration() const { return s_ ? s_->duration : 0; }

namespace {
// hasTarget is needed because a weak pointer that was never set also reads as expired; without it,
// tweens made by To or DelayedCall would be killed on their first tick.
bool TargetGone(const TweenState& s) { return s.hasTarget && s.target.expired(); }

void CompleteNow(TweenState& s) {
    if (s.killed || s.finished) return;
    if (TargetGone(s)) { s.killed = true; return; }
    // A tween still in its delay has not captured its start value, and apply interpolates from
    // that value, so begin has to run first.
    if (!s.started && s.begin) s.begin();
    s.started = true;
    // An even number of Yoyo passes ends back at the start: 2 loops apply 0, 3 loops apply 1. The
    // curve can be skipped because Evaluate returns exactly 0 and 1 at the ends.
    if (s.apply) s.apply(s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0 ? 0.0f : 1.0f);
    s.finished = true;
    if (s.onComplete) {
        // finished is already set, so a Kill from inside the callback returns at once. Moving the
        // function out also releases what it captured as soon as this call is over.
        auto f = std::move(s.onComplete);
        f();
    }
}
}  // namespace

void Tween::Kill(bool complete) {
    if (!s_ || s_->killed || s_->finished) return;
    if (complete) CompleteNow(*s_);
    s_->killed = true;
}

TweenManager::~TweenManager() = default;

// A state added by a callback during Tick waits in added_. In tweens_ the running loop would reach
// it and advance it within the same frame.
Tween TweenManager::Add(std::shared_ptr<TweenState> s) {
    (ticking_ ? added_ : tweens_).push_back(s);
    return Tween(std::move(s));
}

void TweenManager::Tick(float deltaTime, float unscaledDeltaTime) {
    ticking_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        TweenState& s = *tweens_[i];
        if (s.killed || s.finished) continue;
        if (TargetGone(s)) { s.killed = true; continue; }
        float dt = s.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        if (s.delay > 0) {
            s.delay -= dt;
            if (s.delay > 0) continue;
            // delay now holds the overshoot as a negative number: a 0.10 s delay and a 0.16 s
            // frame leave -0.06, so the tween gets 0.06 s.
            dt = -s.delay;  // the rest of the frame goes to the tween
            s.delay = 0;
        }
        if (!s.started) {
            s.started = true;
            if (s.begin) s.begin();
        }
        s.elapsed += dt;
        bool loopEnded = s.elapsed >= s.duration;
        // A zero duration counts as complete at once, which also avoids the division by zero.
        float t = s.duration > 0 ? std::min(1.0f, s.elapsed / s.duration) : 1.0f;
        // loopsDone is odd during the second, fourth and later even passes. Those feed 1 - t to
        // the curve, so the motion out is retraced in reverse.
        bool backwards = s.loopType == LoopType::Yoyo && (s.loopsDone % 2 == 1);
        float eased = Evaluate(s.ease, backwards ? 1 - t : t);
        if (s.apply) s.apply(eased);
        if (s.onUpdate) s.onUpdate();
        if (!loopEnded) continue;
        ++s.loopsDone;
        if (s.loops < 0 || s.loopsDone < s.loops) {
            // Time past the end carries into the next pass: 0.6 s elapsed of a 0.5 s tween leaves
            // 0.1 s. One tick ends at most one pass, however long the frame was.
            s.elapsed = s.duration > 0 ? std::fmod(s.elapsed - s.duration, s.duration) : 0;
            if (s.loopType == LoopType::Restart && s.begin) s.begin();
            continue;
        }
        s.finished = true;
        if (s.onComplete) {
            auto f = std::move(s.onComplete);
            f();
        }
    }
    ticking_ = false;
    // Removal waits until the walk is over, so the indices used above stay valid.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](auto& s) { return s->killed || s->finished; }),
                  tweens_.end());
    for (auto& s : added_) tweens_.push_back(std::move(s));
    added_.clear();
}

int TweenManager::KillTarget(const GameObject* target, bool complete) {
    int n = 0;
    auto killIn = [&](std::vector<std::shared_ptr<TweenState>>& v) {
        for (auto& s : v)
            if (s->targetRaw == target && !s->killed && !s->finished) {
                // A temporary handle on the shared state ends the tween just as a caller's own
                // Kill would.
                Tween(s).Kill(complete);
                ++n;
            }
    };
    killIn(tweens_);
    // Tweens created earlier in the same tick are still queued here, so both lists are searched.
    killIn(added_);
    return n;
}

void TweenManager::Clear() {
    tweens_.clear();
    added_.clear();
}

size_t TweenManager::Count() const {
    size_t n = 0;
    // Ended tweens stay in the list until a Tick removes them, so they are left out by their
    // flags.
    for (auto& s : tweens_) n += !s->killed && !s->finished;
    return n + added_.size();
}

namespace Tweens {
namespace {
TweenManager& Manager() { return Engine::Current().tweens(); }

// Builds the state for a tween from the value get returns to the value to. The closures share from
// through a pointer, because its value is unknown until begin runs, while apply is built now. The
// t given to apply is already eased, so the mix here is linear.
template <class V>
Tween Make(GameObject* target, std::function<V()> get, std::function<void(V)> set, V to, float duration) {
    auto s = std::make_shared<TweenState>();
    auto from = std::make_shared<V>();
    s->begin = [get, from] { *from = get(); };
    s->apply = [set, from, to](float t) {
        if constexpr (std::is_same_v<V, Vec2>) set(Vec2::Lerp(*from, to, t));
        else set(*from + (to - *from) * t);
    };
    s->duration = std::max(0.0f, duration);
    Tween tw = Manager().Add(std::move(s));
    // Without a target no object's destruction ends the tween, so whatever its closures use must
    // stay valid until it finishes or is killed.
    if (target) tw.SetTarget(target);
    return tw;
}
// Handle-guarded accessors: the tween may outlive the object by a frame.
template <class F>
auto Guard(GameObject* go, F f) {
    Handle<GameObject> h(go);
    return [h, f](auto... a) {
        if (GameObject* g = h.Get()) return f(g, a...);
        using R = decltype(f(h.Get(), a...));
        // With the object gone, a getter returns a default value and a setter does nothing.
        if constexpr (!std::is_void_v<R>) return R{};
    };
}
}  // namespace

Tween Move(GameObject* go, Vec2 to, float d) {
    return Make<Vec2>(go, Guard(go, [](GameObject* g) { return g->position(); }),
                      Guard(go, [](GameObject* g, Vec2 v) { g->SetPosition(v); }), to, d);
}
Tween LocalMove(GameObject* go, Vec2 to, float d) {
    return Make<Vec2>(go, Guard(go, [](GameObject* g) { return g->localPosition(); }),
                      Guard(go, [](GameObject* g, Vec2 v) { g->SetLocalPosition(v); }), to, d);
}
// Only x is tweened. y is read again at each step, so a MoveY or another change of y can run at
// the same time.
Tween MoveX(GameObject* go, float to, float d) {
    return Make<float>(go, Guard(go, [](GameObject* g) { return g->position().x; }),
                       Guard(go, [](GameObject* g, float v) { g->SetPosition({v, g->position().y}); }), to, d);
}
Tween MoveY(GameObject* go, float to, float d) {
    return Make<float>(go, Guard(go, [](GameObject* g) { return g->position().y; }),
                       Guard(go, [](GameObject* g, float v) { g->SetPosition({g->position().x, v}); }), to, d);
}
Tween Scale(GameObject* go, Vec2 to, float d) {
    return Make<Vec2>(go, Guard(go, [](GameObject* g) { return g->localScale(); }),
                      Guard(go, [](GameObject* g, Vec2 v) { g->SetLocalScale(v); }), to, d);
}
Tween Scale(GameObject* go, float to, float d) { return Scale(go, Vec2{to, to}, d); }
// The angle is mixed as a plain number, without choosing the shorter way round: from a reading of
// 350 to 10 it turns back through 340 degrees.
Tween Rotate(GameObject* go, float toDeg, float d) {
    return Make<float>(go, Guard(go, [](GameObject* g) { return g->localRotation(); }),
                       Guard(go, [](GameObject* g, float v) { g->SetLocalRotation(v); }), toDeg, d);
}
// f is a plain pointer, used only while target is alive, so it must not be destroyed before target
// is.
Tween Fade(IAlpha* f, GameObject* target, float to, float d) {
    Handle<GameObject> h(target);
    return Make<float>(target, [f, h] { return h ? f->GetAlpha() : 0.0f; },
                       [f, h](float v) { if (h) f->SetAlpha(v); }, to, d);
}
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
    return Make<float>(nullptr, std::move(getter), std::move(setter), to, d);
}
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float d) {
    return Make<Vec2>(nullptr, std::move(getter), std::move(setter), to, d);
}
// The state has no begin or apply and no length, so the tick that uses up the delay also finishes
// it and calls f. Even with a delay of 0, f runs from a Tick and not inside this call.
Tween DelayedCall(float delay, std::function<void()> f, bool ignoreTimeScale) {
    auto s = std::make_shared<TweenState>();
    s->duration = 0;
    s->delay = std::max(0.0f, delay);
    s->ignoreTimeScale = ignoreTimeScale;
    s->onComplete = std::move(f);
    s->ease = Ease::Linear;
    return Manager().Add(std::move(s));
}
namespace {
// Swings a value around the one captured at begin; offset turns the current wave and that base
// into the value to set.
Tween Oscillate(GameObject* go, float duration, int vibrato, std::function<Vec2(GameObject*)> get,
                std::function<void(GameObject*, Vec2)> set, std::function<Vec2(float, Vec2)> offset) {
    auto s = std::make_shared<TweenState>();
    auto base = std::make_shared<Vec2>();
    Handle<GameObject> h(go);
    s->begin = [h, base, get] { if (h) *base = get(h.Get()); };
    s->apply = [h, base, set, offset, vibrato](float t) {
        if (!h) return;
        // The wave makes vibrato half swings while decay falls from 1 to 0, which brings the
        // object back to its base. With vibrato 6 and t = 0.25 it is sin(1.5 pi) x 0.75 = -0.75.
        float decay = 1 - t;
        float wave = std::sin(t * vibrato * kPi) * decay;
        set(h.Get(), offset(wave, *base));
    };
    s->duration = duration;
    s->ease = Ease::Linear;
    Tween tw = Manager().Add(std::move(s));
    tw.SetTarget(go);
    return tw;
}
}  // namespace
Tween PunchScale(GameObject* go, Vec2 strength, float duration, int vibrato) {
    return Oscillate(go, duration, vibrato, [](GameObject* g) { return g->localScale(); },
                     [](GameObject* g, Vec2 v) { g->SetLocalScale(v); },
                     [strength](float w, Vec2 b) { return b + strength * w; });
}
Tween ShakePosition(GameObject* go, float strength, float duration, int vibrato) {
    return Oscillate(go, duration, vibrato, [](GameObject* g) { return g->localPosition(); },
                     [](GameObject* g, Vec2 v) { g->SetLocalPosition(v); },
                     [strength, vibrato](float w, Vec2 b) {
                         // The direction comes from the wave itself, not from random numbers, so
                         // equal progress gives an equal offset. On each axis the offset stays
                         // within strength and fades out with w.
                         float ang = w * 12.9898f * static_cast<float>(vibrato);
                         return b + Vec2{std::cos(ang), std::sin(ang * 1.7f)} * (strength * std::fabs(w));
                     });
}
int Kill(GameObject* go, bool complete) { return Manager().KillTarget(go, complete); }
}  // namespace Tweens

}  // namespace engine
