#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/battle/BattleFx.h"
#include "game/battle/templates/BattleLabel.h"
#include "game/battle/templates/BattleShape.h"
#include "game/data/LevelObjectType.h"
#include "game/data/ObjectData.h"
#include "game/data/WeaponType.h"
#include "game/foundation/ISpawnable.h"

namespace engine {
class Figure;
class FigureData;


}  // namespace engine

class Player;
class Floor;

// Everything that stands on a floor besides the hero: monsters, traps, pick-ups, hostages,
// chests, keys. The floor decides the fights; an occupant only acts its part and reports back
// through the hero and through its floor's completion check.
class ObjectGame : public engine::ComponentOf<ObjectGame>, public ISpawnable {
public:
    engine::Handle<Player> playerToAttack;
    bool flying = false;
    engine::Handle<BattleShape> sr;
    engine::Handle<engine::Figure> ske;
    engine::Handle<BattleLabel> txtQty;
    // Over an occupant without a number (a key, a chest, a captive) when the next drop on its
    // floor meets it: the gold pulsing marker a number gets then, standing where a number would
    // (its floor shows and hides it, Floor::LayoutLabels).
    engine::Handle<BattleLabel> nextMark;
    static constexpr const char* kNextMarkText = "\xE2\x96\xBC";  // a downward triangle
    bool isBoss = false;
    engine::Handle<engine::GameObject> adsIcon;
    ObjectData data;
    bool died = false;
    engine::Handle<Floor> floor;
    bool isAds = false;
    bool attackBack = false;
    WeaponType weaponType = WeaponType::None;
    int weaponIndex = 0;
    // The pace of its one-shot animations: that of the resolution it is met in (Player::SetPace).
    float actionSpeed = BattleFx::kActionSpeed;

    // Called on the template: a copy under parent showing data.
    ObjectGame* Init(const ObjectData& data, engine::GameObject* parent, bool isAds);

    void AttackPlayer(Player* player, bool attackBack);
    void SetIdle();
    void SetHit();
    void SetDie();
    void SetAttack();
    void SetFly();
    void SetFlyDown();
    void SetOpenChest();
    void SetDance();
    void Dance() { SetDance(); }
    void OpenChest() { SetOpenChest(); }
    void SetRandomSkeletonDataAsset();
    void SetSkeletonDataAsset(int index);

    virtual void OnDieDown() {}
    virtual void OnCompleteDieDown() {}

    // The label text an occupant of this kind and number shows.
    static std::string LabelFor(LevelObjectType type, int qty);

    void OnSpawn() override;
    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void SetFigureData(const engine::FigureData* asset);
    void GenerateWeapon();
    void SetWeapon();
    void InitAnimationEvents();
    void HandleEvent(const std::string& animation, const std::string& event);
    void HandleComplete(const std::string& animation);
    engine::Figure* Figure() const;
};
