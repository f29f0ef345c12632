#pragma once
#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"

class Tower;
class Floor;
class Player;
class ObjectGame;
class Boss;

// The level's templates, built in code: stone floors with three occupant spots and a hero
// spot, the roof, the tower, the hero, an occupant, the giant boss, the hit flash and the hand
// pointer. They belong to no scene (they are copied, never shown); the set keeps them alive.
class BattleTemplates {
public:
    std::vector<std::shared_ptr<engine::GameObject>> owned;
    engine::Handle<Tower> tower;
    engine::Handle<Floor> floor;
    engine::Handle<Floor> roof;
    engine::Handle<Player> hero;
    engine::Handle<ObjectGame> occupant;
    engine::Handle<Boss> boss;
    engine::Handle<engine::GameObject> hit;

    // Builds every template (the figure data comes from BattleAssets and the figure library).
    static std::shared_ptr<BattleTemplates> Build();

    // Floor look: slot height and width of a floor.
    static constexpr float kFloorWidth = 5.0f;
    static constexpr float kFloorHeight = 4.32f;
    // Floors and roofs fall this many times faster than free fall: about 0.4 s through a slot.
    static constexpr float kStackGravityScale = 6.0f;
};
