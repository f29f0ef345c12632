#include "engine/figure/FigureSystem.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/Figure.h"

namespace engine {

namespace {
std::vector<Figure*>& Figures() {
    static std::vector<Figure*> v;
    return v;
}
std::vector<BoneFollower*>& Followers() {
    static std::vector<BoneFollower*> v;
    return v;
}
}  // namespace

void FigureSystem::Register(Figure* f, Engine* engine) {
    if (!f || !engine || f->engine_) return;
    f->engine_ = engine;
    Figures().push_back(f);
}

void FigureSystem::Unregister(Figure* f) {
    if (!f || !f->engine_) return;
    f->engine_ = nullptr;
    auto& v = Figures();
    v.erase(std::remove(v.begin(), v.end(), f), v.end());
}

void FigureSystem::Register(BoneFollower* b, Engine* engine) {
    if (!b || !engine || b->engine_) return;
    b->engine_ = engine;
    Followers().push_back(b);
}

void FigureSystem::Unregister(BoneFollower* b) {
    if (!b || !b->engine_) return;
    b->engine_ = nullptr;
    auto& v = Followers();
    v.erase(std::remove(v.begin(), v.end(), b), v.end());
}

size_t FigureSystem::ActiveFigureCount(const Engine* engine) {
    auto& v = Figures();
    return static_cast<size_t>(std::count_if(v.begin(), v.end(), [engine](Figure* f) { return f->engine_ == engine; }));
}

void FigureSystem::Tick(float deltaTime, float unscaledDeltaTime) {
    // Handlers may enable, disable or create figures: walk a snapshot and skip the ones that
    // left meanwhile (nothing is freed before the end of the frame). New ones start next frame.
    thread_local std::vector<Figure*> snapshot;
    snapshot = Figures();
    for (Figure* f : snapshot) {
        if (f->engine_ != engine_) continue;
        f->Advance(f->unscaledTime ? unscaledDeltaTime : deltaTime);
    }
    FollowAll(engine_);
}

namespace {
// Bodies move in the physics phase, after the figures were posed: followers catch up once more
// so what rides on a flying figure (the camera on the boss) is where the figure is drawn.
class BoneFollowerPass : public System {
public:
    explicit BoneFollowerPass(Engine& engine) : engine_(&engine) {}
    void Tick(float, float) override { FigureSystem::FollowAll(engine_); }

private:
    Engine* engine_;
};
}  // namespace

void FigureSystem::FollowAll(const Engine* engine) {
    thread_local std::vector<BoneFollower*> followers;
    followers = Followers();
    for (BoneFollower* b : followers)
        if (b->engine_ == engine) b->Follow();
}

void InstallFigureSystem(Engine& engine) {
    if (engine.GetSystem<FigureSystem>()) return;
    engine.AddSystem(Phase::Animation, std::make_shared<FigureSystem>(engine));
    engine.AddSystem(Phase::Physics, std::make_shared<BoneFollowerPass>(engine));
}

}  // namespace engine
