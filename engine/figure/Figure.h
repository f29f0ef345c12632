#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/Skeleton.h"
#include "engine/render/Drawable.h"
#include "engine/tween/Tween.h"

namespace engine {

class Engine;

// A skeletal figure in the world: a skeleton posed by an animation state, drawn as vector
// shapes in slot order. The figure system advances every active figure once per frame.
class Figure : public ComponentOf<Figure, Drawable>, public IAlpha {
public:
    Figure() = default;
    // A copy shows the same data, skin and animation, but carries no subscriptions.
    Figure(const Figure& o);
    ~Figure() override;

    // The data is not owned; it must outlive the figure (the library keeps its data for good).
    void SetData(const FigureData* data);
    const FigureData* data() const { return data_; }
    // Builds skeleton and state from the data. With overwrite false nothing happens when the
    // figure is already built from this data. The old state, with every subscription on it,
    // is dropped.
    void Initialize(bool overwrite);
    bool initialized() const { return builtFrom_ != nullptr && builtFrom_ == data_; }

    Skeleton& skeleton();
    AnimationState& state();

    // Shortcuts onto the current state (dropped with it on Initialize).
    int onEvent(AnimationState::EventHandler handler) { return state().onEvent(std::move(handler)); }
    int onComplete(AnimationState::CompleteHandler handler) { return state().onComplete(std::move(handler)); }

    void SetSkin(const Skin& skin) { skeleton().SetSkin(skin); }
    bool SetSkin(const std::string& name) { return skeleton().SetSkin(name); }

    // A bone of the skeleton (figure space), or null.
    Bone* FindBone(const std::string& name) { return skeleton().FindBone(name); }
    Affine FigureToWorld() const;
    Vec2 BoneWorldPosition(const Bone& bone) const;
    float BoneWorldRotation(const Bone& bone) const;

    // Advances the animation by dt (already scaled by the game's time scale), poses the
    // skeleton and delivers events and completions. Called by the figure system.
    void Advance(float dt);

    // While a pose driver (the ragdoll) owns the bones, animation no longer poses them.
    void SetExternalPose(bool external) { externalPose_ = external; }
    bool externalPose() const { return externalPose_; }

    void Draw(RenderContext& ctx) override;
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

    void SetFlipX(bool flip);
    bool flipX() const { return flipX_; }

    float timeScale = 1;
    // A new animation blends in from the shown pose over this many seconds (0: it snaps).
    float mixDuration = 0.08f;
    Color color{1, 1, 1, 1};
    // Advance on real time instead of game time (a figure on a panel shown while time is frozen).
    bool unscaledTime = false;
    // Played (on track 0) whenever the figure is initialised, and when it is enabled with
    // nothing playing; empty: the setup pose.
    std::string startAnimation;
    bool startLoop = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Figure units to the object's own units (a UI figure scales to canvas units).
    virtual Affine UnitMatrix() const { return {}; }

private:
    void EnsureBuilt();
    void Pose();

    const FigureData* data_ = nullptr;
    const FigureData* builtFrom_ = nullptr;
    Skeleton skeleton_;
    std::shared_ptr<AnimationState> state_ = std::make_shared<AnimationState>();
    bool externalPose_ = false;
    bool flipX_ = false;
    Engine* engine_ = nullptr;  // set while registered with the figure system
    friend class FigureSystem;
};

}  // namespace engine

// Code that holds either kind of figure sees both.
#include "engine/figure/UIFigure.h"
