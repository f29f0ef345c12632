#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;

enum class LoopType { Restart, Yoyo };

// Something whose alpha can be faded: images, sprites, labels, figures.
class IAlpha {
public:
    virtual ~IAlpha() = default;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float a) = 0;
};

struct TweenState;

// A running tween. Settings chain: Tweens::Move(go, to, 0.5f).SetEase(Ease::OutBack).OnComplete(f);
// A tween whose target object was destroyed ends quietly, without its completion.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}
    Tween& SetEase(Ease e);
    Tween& SetDelay(float seconds);
    // true: runs on real time, unaffected by the time scale.
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    Tween& OnComplete(std::function<void()> f);
    Tween& OnUpdate(std::function<void()> f);
    Tween& SetTarget(GameObject* target);
    // Ends the tween; with complete, it first jumps to its end value and calls its completion.
    void Kill(bool complete = false);
    bool IsActive() const;
    float Duration() const;

private:
    std::shared_ptr<TweenState> s_;
};

// Creation of tweens. Start values are taken when the tween starts (after its delay).
namespace Tweens {
Tween Move(GameObject* go, Vec2 to, float duration);
Tween LocalMove(GameObject* go, Vec2 to, float duration);
Tween MoveX(GameObject* go, float to, float duration);
Tween MoveY(GameObject* go, float to, float duration);
Tween Scale(GameObject* go, Vec2 to, float duration);
Tween Scale(GameObject* go, float to, float duration);
Tween Rotate(GameObject* go, float toDeg, float duration);
// target is the object whose destruction ends the tween (the fadeable's own object).
Tween Fade(IAlpha* fadeable, GameObject* target, float to, float duration);
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration);
// A pure delay: calls f after delay seconds (game time, or real time when ignoreTimeScale).
Tween DelayedCall(float delay, std::function<void()> f, bool ignoreTimeScale = false);
// Punch: moves away by strength and springs back, vibrato times.
Tween PunchScale(GameObject* go, Vec2 strength, float duration, int vibrato = 6);
Tween ShakePosition(GameObject* go, float strength, float duration, int vibrato = 10);
// Kills every tween whose target is go; returns how many.
int Kill(GameObject* go, bool complete = false);
}  // namespace Tweens

class TweenManager {
public:
    ~TweenManager();
    Tween Add(std::shared_ptr<TweenState> s);
    void Tick(float deltaTime, float unscaledDeltaTime);
    int KillTarget(const GameObject* target, bool complete);
    void Clear();
    size_t Count() const;

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::vector<std::shared_ptr<TweenState>> added_;
    bool ticking_ = false;
};

// Internal state of a tween, shared by its handle and the manager.
struct TweenState {
    std::function<void()> begin;         // captures start values
    std::function<void(float)> apply;    // eased progress 0..1
    std::function<void()> onComplete, onUpdate;
    std::weak_ptr<Object> target;
    bool hasTarget = false;
    const GameObject* targetRaw = nullptr;
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = kDefaultEase;
    bool ignoreTimeScale = false;
    bool started = false, killed = false, finished = false;
    int loops = 1, loopsDone = 0;
    LoopType loopType = LoopType::Restart;
};

}  // namespace engine
