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
    // The room inside a floor's walls.
    static constexpr float kRoomHalfWidth = (kFloorWidth - 0.7f) / 2;
    static constexpr float kRoomHalfHeight = (kFloorHeight - 0.9f) / 2;
    static constexpr float kRoomCentreY = 0.1f;
    // Occupants' size beside the hero, and the height of the numbers above the feet (the
    // occupant's in its own units, the hero's at his full size).
    static constexpr float kOccupantScale = 0.72f;
    static constexpr float kLoneOccupantScale = 0.85f;
    static constexpr float kOccupantLabelY = 2.846f;
    static constexpr float kHeroLabelY = 2.95f;
    // A tower's reach below its bottom slot's centre (the foot) and above its roof's slot
    // centre (the roof's peak and flag).
    static constexpr float kFootDepth = kFloorHeight / 2 + 0.7f;
    static constexpr float kRoofRise = -kFloorHeight / 2 + 4.2f;
    static constexpr float kRoofHalfWidth = kFloorWidth / 2 + 0.4f;
    // Floors and roofs fall this many times faster than free fall: about 0.4 s through a slot.
    static constexpr float kStackGravityScale = 6.0f;
};
