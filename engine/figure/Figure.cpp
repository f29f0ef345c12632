/*
 * Builds a skeleton and its animation state from shared figure data, poses them over time and
 * draws the attachments slot by slot. Building is lazy: the accessors, Advance and Draw go through
 * EnsureBuilt, which builds again once SetData has given other data. A step runs Update, Pose and
 * then Dispatch, so handlers see bones already posed for the new time. Initialize replaces
 * skeleton and state together.
 */
#include "engine/figure/Figure.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/figure/FigureSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

Figure::Figure(const Figure& o)
    : ComponentOf<Figure, Drawable>(o),
      IAlpha(o),
      timeScale(o.timeScale),
      mixDuration(o.mixDuration),
      color(o.color),
      unscaledTime(o.unscaledTime),
      startAnimation(o.startAnimation),
      startLoop(o.startLoop),
      data_(o.data_),
      flipX_(o.flipX_) {
    if (o.initialized()) {
        // Initialize may start startAnimation, which the source's track 0 animation then replaces.
        // Only the name and loop flag are passed on, not the time reached, and higher tracks are
        // not copied.
        Initialize(true);
        skeleton_.SetSkin(o.skeleton_.skin());
        if (TrackEntry* cur = o.state_->GetCurrent(0)) state_->SetAnimation(0, cur->name(), cur->loop());
        Pose();
    }
}

Figure::~Figure() { FigureSystem::Unregister(this); }

void Figure::SetData(const FigureData* data) { data_ = data; }

void Figure::Initialize(bool overwrite) {
    if (!overwrite && initialized()) return;
    // Disposing first drops queued events and stops a dispatch still running on the old state.
    // Further down, externalPose_ must be cleared before Pose, which would otherwise return
    // without posing the new skeleton.
    state_->Dispose();
    skeleton_ = Skeleton(data_);
    skeleton_.scaleX = flipX_ ? -1.0f : 1.0f;
    state_ = std::make_shared<AnimationState>(data_);
    builtFrom_ = data_;
    externalPose_ = false;
    if (data_ && !startAnimation.empty()) state_->SetAnimation(0, startAnimation, startLoop);
    Pose();
}

void Figure::EnsureBuilt() {
    if (data_ && !initialized()) Initialize(false);
}

Skeleton& Figure::skeleton() {
    EnsureBuilt();
    return skeleton_;
}

AnimationState& Figure::state() {
    EnsureBuilt();
    return *state_;
}

void Figure::SetFlipX(bool flip) {
    flipX_ = flip;
    skeleton_.scaleX = flip ? -1.0f : 1.0f;
    skeleton_.UpdateWorldTransform();
}

void Figure::Pose() {
    if (externalPose_) return;
    state_->mixDuration = mixDuration;
    state_->Apply(skeleton_);
    // Only what is shown blends: the bones' local values stay the animation's own.
    thread_local std::vector<BonePose> target;
    // The blend overwrites the bones' local values and leaves the animation's own in target. World
    // transforms are computed and remembered from the blend before the locals are put back, so the
    // order of these steps matters.
    const bool blended = state_->BlendShown(skeleton_, target);
    skeleton_.UpdateWorldTransform();
    skeleton_.RememberShownPose();
    if (blended) {
        auto& bones = skeleton_.bones();
        for (size_t i = 0; i < bones.size() && i < target.size(); ++i) {
            bones[i].x = target[i].x;
            bones[i].y = target[i].y;
            bones[i].rotation = target[i].rotation;
            bones[i].scaleX = target[i].scaleX;
            bones[i].scaleY = target[i].scaleY;
        }
    }
}

void Figure::Advance(float dt) {
    EnsureBuilt();
    if (!data_) return;
    std::shared_ptr<AnimationState> st = state_;  // a handler may replace the state
    st->mixDuration = mixDuration;
    st->Update(dt * timeScale);
    Pose();
    if (!st->HasQueued()) return;
    // Read after Update, so only changes made by handlers cause the second Pose. Under an external
    // pose, time still advances and events still fire.
    uint64_t before = st->changes();
    st->Dispatch();
    // A handler that started another animation or rebuilt the figure shows it this frame.
    if (state_ != st || st->changes() != before) Pose();
}

Affine Figure::FigureToWorld() const {
    Affine obj = gameObject() ? gameObject()->WorldMatrix() : Affine{};
    return obj * UnitMatrix();
}

Vec2 Figure::BoneWorldPosition(const Bone& bone) const { return FigureToWorld().Apply(bone.position()); }

float Figure::BoneWorldRotation(const Bone& bone) const { return (FigureToWorld() * bone.world).RotationDeg(); }

void Figure::Awake() { EnsureBuilt(); }

void Figure::OnEnable() {
    FigureSystem::Register(this, Engine::CurrentOrNull());
    // A figure shown with nothing playing starts its resting animation.
    if (data_ && !startAnimation.empty() && !state().GetCurrent(0)) {
        state_->SetAnimation(0, startAnimation, startLoop);
        Pose();
    }
}

void Figure::OnDisable() { FigureSystem::Unregister(this); }

namespace {
Color Tint(Color c, Color tint, float alpha) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}
}  // namespace

void Figure::Draw(RenderContext& ctx) {
    EnsureBuilt();
    if (!data_ || color.a <= 0) return;
    const Affine toScreen = ctx.view * FigureToWorld();
    thread_local std::vector<Vec2> pts;
    for (const Slot& slot : skeleton_.slots()) {
        const Attachment* att = slot.attachment;
        if (!att) continue;
        Color tint{color.r * slot.color.r, color.g * slot.color.g, color.b * slot.color.b, color.a * slot.color.a};
        if (tint.a <= 0) continue;
        const Affine m = toScreen * skeleton_.bones()[static_cast<size_t>(slot.data->bone)].world;
        // The root of the determinant is the mean scale: 2 by 8 gives 4, so a width of 0.06 is
        // drawn as 0.24. A mirrored matrix has a negative determinant, hence fabs.
        const float lineScale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        for (const Shape& sh : att->shapes) {
            sh.Outline(m, Shape::kTolerance, sh.outlineWidth * lineScale / 2, pts);
            const bool filled = sh.filled && sh.closed;
            Color line = sh.outline;
            // The outline keeps its own red, green and blue and takes only the fading: alpha 0.8
            // with tint 0.5 and context 0.5 gives 0.2.
            line.a *= tint.a * ctx.alpha;
            if (filled && sh.outlineWidth > 0) {
                ctx.renderer.FillOutlined(pts, Tint(sh.fill, tint, ctx.alpha), sh.outlineWidth * lineScale, line);
                continue;
            }
            if (filled) ctx.renderer.FillPolygon(pts, Tint(sh.fill, tint, ctx.alpha));
            if (sh.outlineWidth > 0) ctx.renderer.StrokePolyline(pts, sh.outlineWidth * lineScale, line, sh.closed);
        }
    }
}

}  // namespace engine
