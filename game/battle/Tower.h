#pragma once
#include <vector>

#include "engine/physics/CollisionHandler.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/data/TowerData.h"
#include "game/foundation/ISpawnable.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
}  // namespace engine

class Floor;

// A stack of floors topped by a roof. Floors keep their slot by their place in the list: when
// one is taken out of the middle the ones above it drop down, a new one rises to the top.
class Tower : public engine::ComponentOf<Tower>, public engine::ICollisionHandler, public ISpawnable {
public:
    engine::Handle<Floor> floorTemplate;
    engine::Handle<Floor> roofTemplate;
    float startPosY = -6.5f;
    float floorHeight = 2.16f;
    std::vector<engine::Handle<Floor>> floors;
    engine::Handle<Floor> roof;
    bool showAdsTower = false;
    bool isChecked = false;
    bool applyRagdoll = false;
    // The tower's own trigger; enabled on wreck towers only.
    engine::Handle<engine::BoxCollider2D> trigger;
    // How fast a floor falls into a freed slot (units/s^2) and how long a new floor takes to rise.
    float settleGravity = 60.0f;
    float riseTime = 0.25f;

    // Called on the tower template: a new tower under parent.
    Tower* Init(const TowerData& tower, engine::GameObject* parent);
    Tower* InitPlayer(int baseHp, engine::GameObject* parent);
    Tower* InitBlankTower(engine::GameObject* parent);
    void InitBlankFloor(bool showAds);
    void RemoveFloor(Floor* floor);
    void PlayBreak();
    void ApplyRagdoll();

    float SlotY(int k) const { return startPosY + 2 * floorHeight * static_cast<float>(k); }
    int FloorCount() const { return static_cast<int>(floors.size()); }
    int IndexOf(const Floor* f) const;

    void Update() override;
    void OnSpawn() override;
    void RemapReferences(const engine::CloneMap& map) override;
    // The trigger of a wreck tower met a collider.
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    void Clear();
    void AddRoof(int count);
    void Settle(engine::GameObject* go, float targetY, float dt, float& velocity);
    float roofFall_ = 0;
};
