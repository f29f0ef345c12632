/*
 * Moves a game object onto a bone of a figure, registering with the figure system while enabled
 * and recomputing the world position on each Follow.
 */
#include "engine/figure/BoneFollower.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/figure/Figure.h"
#include "engine/figure/FigureSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {

bool BoneFollower::SetBone(const std::string& name) {
    boneName = name;
    Figure* f = figure.Get();
    if (!f || !f->FindBone(name)) {
        Log::Errorf("bone follower on \"{}\": no bone \"{}\"", this->name(), name);
        valid_ = false;
        return false;
    }
    Follow();
    return true;
}

void BoneFollower::Follow() {
    Figure* f = figure.Get();
    GameObject* go = gameObject();
    // Cleared first, so every early return below leaves the follower marked invalid and its object
    // where it was.
    valid_ = false;
    if (!f || !go || boneName.empty()) return;
    Bone* bone = f->FindBone(boneName);
    if (!bone) return;
    valid_ = true;
    Affine m = f->FigureToWorld() * bone->world;
    go->SetPosition(m.Apply(offset));
    if (followRotation) go->SetRotation(m.RotationDeg());
}

void BoneFollower::OnEnable() {
    FigureSystem::Register(this, Engine::CurrentOrNull());
    // Placed at once, so the object sits on the bone before the figure system's next pass.
    Follow();
}

void BoneFollower::OnDisable() { FigureSystem::Unregister(this); }

BoneFollower::~BoneFollower() { FigureSystem::Unregister(this); }

}  // namespace engine
