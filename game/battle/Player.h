#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/input/PointerHandler.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/battle/BattleFx.h"
#include "game/battle/templates/BattleLabel.h"
#include "game/data/WeaponType.h"
#include "game/foundation/ISpawnable.h"

namespace engine {
class Figure;
class FigureData;

class Collider2D;
}  // namespace engine

class ObjectGame;
class Boss;
class Floor;

// The hero: the one figure the player drags. It acts out every resolution the floors decide,
// counts its HP label to each new value and then hands control back to the level.
class Player : public engine::ComponentOf<Player>, public engine::IPointerHandler, public ISpawnable {
public:
    // World units between the finger and the dragged hero's feet (he is drawn above it).
    static constexpr float kDragLift = 0.35f;
    // Seconds the HP label takes to count to a new value; the count between two resolutions of
    // one drop (the first's and the follow-up's) is shorter, being a pause before more to come.
    static constexpr double kHpCountSeconds = 0.2;
    static constexpr double kChainHpCountSeconds = 0.1;
    static constexpr int kUnlimitedHp = 2147483647;

    engine::Handle<engine::Figure> skeleton;
    engine::Handle<ObjectGame> enemyToAttack;
    engine::Handle<Boss> bossToAttack;
    std::vector<engine::Handle<ObjectGame>> enemiesToAttack;
    int comboCount = 0;
    int seduceCount = 0;
    WeaponType weapon = WeaponType::None;
    engine::Handle<BattleLabel> txtHp;
    engine::Handle<engine::Collider2D> col;
    int hp = 0;
    int hpBefore = 0;
    bool attackBack = false;
    bool isDragging = false;
    engine::Handle<Floor> currentFloor;
    engine::Handle<Floor> tempFloor;
    bool attackingBoss = false;
    // The pace of the resolution in hand (SetPace): of his one-shot animations and of the count.
    float actionSpeed = BattleFx::kActionSpeed;
    double hpCountSeconds = kHpCountSeconds;

    int HP() const { return hp; }
    // True once the HP label shows the hero's HP (no count running towards it).
    bool HpCountDone() const;
    void SetHP(int value);
    Floor* TempFloor() const;
    void SetTempFloor(Floor* floor);

    // Called on the template: a new hero under parent (a floor's hero spot).
    Player* Init(int baseHp, engine::GameObject* parent);
    void GenerateCharacter();
    void InitWeapon(WeaponType type, int index);
    void AttackEnemy(ObjectGame* obj, bool attackBack);
    void AttackBoss(Boss* boss);
    void SetFinishBoss();
    void OpenChest(ObjectGame* obj);
    void Dash(const std::vector<engine::Handle<ObjectGame>>& objs);
    void Seduce(const std::vector<engine::Handle<ObjectGame>>& objs);
    void Dance() { SetDance(); }
    void SetWalk();
    void SetHit(bool attackBack, ObjectGame* enemy);
    void SetHit2();
    void SetRevive();
    // Counts the label to HP, then hands control back (report false: only the label and the
    // death test, for a change that is no resolution of the floor, such as doubling).
    void PlayChangeHPEffect(bool report = true);
    // The count of a resolution, started before the move in hand ends: at the killing blow, at
    // the weapon's pick-up. The move's end then only brings him back to rest.
    void CountNow();
    void PlayScaleUp();
    void SetDragging(bool drag) { isDragging = drag; }
    // The pace of the resolution that starts: a follow-up (resolved without a drop, right after
    // the one before) plays at BattleFx::kFollowUpSpeed, a resolution with a follow-up to come at
    // BattleFx::kChainSpeed, and both count in kChainHpCountSeconds. SetPace(false, false) is
    // the fight's own pace.
    void SetPace(bool followUp, bool followed);
    // The move still playing from the resolution before (the swing back to rest after a killing
    // blow, whose count has already ended) goes on at the pace just set.
    void RetimeMoveInHand();
    // Ends a drag without a drop: back on his floor, touchable, out of the dragging pose.
    void CancelDrag();
    // True from the moment he starts dying until he is revived or spawned again.
    bool Dying() const { return dying_; }

    void SetIdle();
    void SetDrag();
    void SetDrop();
    void SetOpenChest();
    void SetDance();
    void SetDash(bool seduce);
    void SetAttack();
    void SetAttackBoss();
    void SetDie();
    void ResetPosition();
    void AfterDrop();

    // The label shows nothing for unlimited HP.
    static std::string HpText(int value);

    // Engine entry points.
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;
    void Update() override;
    void OnSpawn() override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    // Where he stood (local to his room) when he was lifted; a cancelled drop puts him back.
    engine::Vec2 liftedFrom_{};
    // The figure plays its animation as drawn (the duel), not at the fight's brisk pace.
    void AtDrawnPace();
    void Dress(const engine::FigureData* asset, int headIndex, WeaponType kind, int weaponIndex,
               bool withWeapon);
    void InitAnimationEvents(WeaponType kind);
    void HandleEvent(const std::string& animation, const std::string& event);
    void HandleComplete(const std::string& animation);
    void Blow();
    // The blow of a duel punch: the boss reacts and the hit is heard.
    void BossBlow();
    void PlayWeaponSound();
    bool dying_ = false;
    // The move in hand (an attack, the weapon's pick-up) has started the HP count before its end
    // (CountNow), which then only brings him back to rest.
    bool countStarted_ = false;
    // A duel punch whose blow has not landed yet.
    bool bossBlowPending_ = false;
    engine::Routine ChangeHPRoutine(bool report);
    engine::Figure* Figure() const;
};
