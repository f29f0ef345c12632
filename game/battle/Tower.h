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

// A stack of floors topped by a roof, standing on a ground of its own. Floors and the roof are
// physics bodies that may only move up and down: each is placed once, in its slot, and from then
// on the physics world keeps the stack. A floor taken out of the middle lets the ones above fall
// into the freed slot; a floor added goes into the slot above the top one, under the roof.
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
    // The static ground the bottom floor rests on; kept just under slot 0.
    engine::Handle<engine::BoxCollider2D> ground;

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

    void OnSpawn() override;
    void RemapReferences(const engine::CloneMap& map) override;
    // The trigger of a wreck tower met a collider. The tower's own floors, roof and ground, those
    // of other towers and the hero do not count: only something flung into the tower breaks it.
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    void Clear();
    void PlaceGround();
    void AddRoof(int count);
    // Local y for a new floor or roof above everything stacked now, at least slot k.
    float FreeSlotY(int k) const;
};
