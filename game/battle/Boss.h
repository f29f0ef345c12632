#pragma once
#include "engine/scene/Object.h"
#include "game/battle/ObjectGame.h"

namespace engine {
class BoneFollower;
class Rigidbody2D;
}  // namespace engine

// The giant boss beyond the last tower of a DefeatGiantBoss level. Knocked away by the hero's
// finishing combo, he flies right through the wreck towers (a push on his body), falls after a
// time set by the tower count, and the level is won two seconds after he lands.
class Boss : public engine::ComponentOf<Boss, ObjectGame> {
public:
    float speed = 5;
    engine::Handle<engine::BoneFollower> boneFollow;
    engine::Handle<engine::Rigidbody2D> body;

    // Called on the template while the level is generated.
    Boss* Init(int hp, engine::GameObject* parent);
    // The last blow of the finishing combo.
    void Fly();

    void Update() override;
    void OnDieDown() override;
    void OnCompleteDieDown() override;
    void OnSpawn() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // Seconds of flight before the fall, for a number of wreck towers.
    static float FlightTime(int towerCount) { return static_cast<float>(towerCount) * 0.2f; }

private:
    bool flown_ = false;
};
