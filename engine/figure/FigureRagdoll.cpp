/*
 * Moves the bones of a figure as free pieces in world space. Apply records where each bone is,
 * gives it a random push and switches the figure to an external pose; Step then moves the pieces,
 * and WriteBones turns them back into figure space for the skeleton. applied_ tells whether parts_
 * is in charge of the bones, and Remove ends that.
 */
#include "engine/figure/FigureRagdoll.h"

#include "engine/core/Random.h"
#include "engine/figure/Figure.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

Figure* FigureRagdoll::Target() {
    if (Figure* f = figure.Get()) return f;
    return GetComponent<Figure>();
}

bool FigureRagdoll::Apply() {
    if (applied_) return true;
    Figure* f = Target();
    if (!f || !f->data()) return false;
    Skeleton& sk = f->skeleton();
    const Affine toWorld = f->FigureToWorld();
    parts_.clear();
    Vec2 centre{};
    int n = 0;
    for (const Bone& b : sk.bones()) {
        if (b.name() == "root") continue;
        Affine w = toWorld * b.world;
        Part p;
        p.bone = b.index;
        p.position = {w.tx, w.ty};
        // Position, rotation and shape together rebuild the bone's matrix, so the first WriteBones
        // leaves the picture unchanged. A bone turned by 30 degrees and scaled by 2 keeps just the
        // scale of 2 in shape.
        p.rotation = w.RotationDeg();
        // What remains of the bone's matrix once its rotation is taken out.
        Affine unrot = Affine::TRS({}, -p.rotation, {1, 1}) * Affine{w.a, w.b, w.c, w.d, 0, 0};
        p.shape = unrot;
        parts_.push_back(p);
        centre += p.position;
        ++n;
    }
    if (n > 0) centre = centre / static_cast<float>(n);
    for (Part& p : parts_) {
        Vec2 away = (p.position - centre).Normalized();
        // A piece right on the centre, such as the only one, has no direction away from it and
        // gets a random sideways one.
        if (away.SqrLength() < 1e-6f) away = {Random::Range(-1.0f, 1.0f), 0};
        p.velocity = away * (burst * Random::Range(0.6f, 1.2f)) + Vec2{Random::Range(-1.0f, 1.0f), lift * Random::Range(0.7f, 1.1f)};
        p.angularVelocity = Random::Range(-spin, spin);
    }
    applied_ = true;
    f->SetExternalPose(true);
    WriteBones(*f);
    return true;
}

void FigureRagdoll::Remove() {
    if (!applied_) return;
    applied_ = false;
    parts_.clear();
    if (Figure* f = Target()) {
        f->SetExternalPose(false);
        f->skeleton().SetToSetupPose();
        f->skeleton().UpdateWorldTransform();
    }
}

void FigureRagdoll::WriteBones(Figure& f) {
    Skeleton& sk = f.skeleton();
    // Taken anew on each call, so the pieces keep their own world paths even when the figure's
    // object moves.
    const Affine toFigure = f.FigureToWorld().Inverse();
    for (const Part& p : parts_) {
        if (static_cast<size_t>(p.bone) >= sk.bones().size()) continue;
        Affine w = Affine::TRS(p.position, p.rotation, {1, 1}) * p.shape;
        sk.bones()[static_cast<size_t>(p.bone)].world = toFigure * w;
    }
}

void FigureRagdoll::Step(float dt) {
    if (!applied_ || dt <= 0) return;
    Figure* f = Target();
    // The figure was rebuilt (new data or re-initialised): its bones belong to the animation again.
    if (!f || !f->externalPose()) {
        applied_ = false;
        parts_.clear();
        return;
    }
    // At damping 0.15 and a step of 0.1 s the factor is 0.985; the lower limit stops a very long
    // step from reversing the velocity.
    const float keep = std::max(0.0f, 1.0f - damping * dt);
    for (Part& p : parts_) {
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    WriteBones(*f);
}

void FigureRagdoll::Update() { Step(Time::deltaTime()); }

}  // namespace engine
