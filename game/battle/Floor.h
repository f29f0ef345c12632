#pragma once
#include <vector>

#include "engine/input/PointerHandler.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/battle/LabelLayout.h"
#include "game/data/FloorData.h"
#include "game/data/ObjectData.h"
#include "game/foundation/ISpawnable.h"

namespace engine {
class Figure;
class Rigidbody2D;
class BoxCollider2D;
}  // namespace engine

class Tower;
class ObjectGame;
class Player;
class BattleLabel;

// One storey of a tower: up to three occupants and a spot for the hero. Dropping the hero on a
// floor resolves its next occupant against his HP; a finished floor reports to the level.
class Floor : public engine::ComponentOf<Floor>, public engine::IPointerHandler, public ISpawnable {
public:
    bool isRoof = false;
    engine::Handle<engine::Figure> skeleton;
    engine::Handle<engine::GameObject> highlight;
    engine::Handle<engine::GameObject> highlight2;
    engine::Handle<engine::Rigidbody2D> rg;
    engine::Handle<engine::BoxCollider2D> col;
    engine::Handle<engine::GameObject> lockDoor;
    engine::Handle<ObjectGame> objectTemplate;
    std::vector<engine::Handle<engine::GameObject>> spawnpoints;
    engine::Handle<Player> playerTemplate;
    engine::Handle<engine::GameObject> playerSpawnpoint;
    FloorData data;
    engine::Handle<Tower> tower;
    std::vector<engine::Handle<ObjectGame>> objects;
    engine::Handle<Player> player;
    engine::Handle<engine::GameObject> nativeAds;
    bool isBaseFloor = false;
    bool highlight2Show = false;
    int indexObject = 0;
    engine::Handle<ObjectGame> lastObject;
    int checkingIndex = 0;
    bool locking = false;
    bool applyRagdoll = false;

    bool Locking() const { return locking; }
    void SetLocking(bool v) { locking = v; }

    // Called on the floor template: a new floor of parent.
    Floor* Init(const FloorData& data, Tower* parent);
    Floor* InitPlayer(int baseHp, Tower* parent);
    Floor* InitBlank(Tower* parent);
    // One more occupant on a floor that has none left (the hidden item); null when it could not
    // be placed (logged).
    ObjectGame* InitObject(const ObjectData& data, bool isAds);

    Floor* PlayerJoinRoom(Player* player);
    void PlayerLeaveRoom(bool checkDestroy);
    // One completion report after an occupant has been resolved.
    void CheckWin();

    void SetHighlight(bool active);
    void SetHighlight2(bool active);
    void SetLockDoor(bool active);
    void UnlockDoor();
    void PlayBreak();
    void ApplyRagdoll();

    // Occupants of the parsed floor (what the completion reports are counted against).
    int ParsedCount() const { return static_cast<int>(data.objects.size()); }

    void OnPointerEnter(const engine::PointerEvent&) override;
    void OnPointerExit(const engine::PointerEvent&) override;
    // A press anywhere in the room the hero stands in lifts him, as on his body; its release
    // drops him.
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;
    void OnSpawn() override;
    void LateUpdate() override { LayoutLabels(); }
    void RemapReferences(const engine::CloneMap& map) override;

    // The combat rule: the next occupant meets the hero (the one a drop here asks for).
    void HandleObjects() { Resolve(false); }
    // The same for the last occupant of a tower's only floor, which meets the hero right after
    // the one before without a drop: acted out at the follow-up's pace (Player::SetPace).
    void HandleFollowUp() { Resolve(true); }

    // Gives every number on the floor (its occupants', the hero's while he stands here) a place
    // of its own inside the room, over its own figure and clear of the others and of the walls,
    // at its own size unless the room cannot hold them so (LabelLayout).
    void LayoutLabels();
    // The occupant the next drop here meets, on a floor that held several and resolves them one
    // drop each; null otherwise (its number is then left unmarked).
    ObjectGame* NextOccupant() const;
    // Spreads the occupant spots across the room for a floor of `count` occupants.
    void ArrangeSpots(int count);
    // The boxes of the numbers in the room as last arranged, in the floor's own units.
    const std::vector<engine::Rect>& NumberBoxes() const { return numberBoxes_; }

private:
    static constexpr int kMaxRoomLabels = 6;
    // What the last arrangement was searched for, per number: its length, first character,
    // place and size in the room, and its measured width.
    struct LabelKey {
        int length;
        char lead;
        float x, y, em, widthPerEm;
    };
    std::vector<LabelKey> labelKeys_;
    std::vector<LabelLayout::Placed> labelPlaced_;
    float labelRoomPx_ = 0;
    std::vector<engine::Rect> numberBoxes_;
    // A number's width over its height, drawn emPx pixels high.
    static float WidthPerEm(const BattleLabel& label, float emPx);

    void Clear();
    void Resolve(bool followUp);
    // True when the completion report of the resolution now starting resolves one more occupant
    // at once (CheckWin).
    bool FollowUpComes() const;
    ObjectGame* SpawnObject(const ObjectData& entry, int spot, bool isAds, bool crowded);
    void ApplyWeapon(engine::Handle<ObjectGame> obj);
    void SkipWeapon(engine::Handle<ObjectGame> obj);
};
