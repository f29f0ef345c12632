#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/screens/Panel.h"

class LevelData;

namespace engine {
class Text;
class Button;
class UIFigure;
}  // namespace engine

// The screen of a won level: pays 100 gold (plus 50 per tower the boss duel smashed), or for a
// challenge the reward its record shows, either as is or multiplied by where a sweeping arrow
// stops (x2 to x5) for a rewarded video, then moves on to the next level (normal play) or back
// to the menu (challenges, which never change the main level).
class WinPanel : public engine::ComponentOf<WinPanel, Panel> {
public:
    // The arrow's sweep runs between these local x positions.
    static constexpr float kSweep = 450;

    engine::Handle<engine::GameObject> arrow;
    engine::Handle<engine::Text> txtGold;
    engine::Handle<engine::GameObject> goldIcon;
    engine::Handle<engine::Button> btnClaim;
    engine::Handle<engine::Button> btnClaimX2;
    engine::Handle<engine::UIFigure> skeCharacter;
    engine::Handle<engine::GameObject> rewardBonus;
    engine::Handle<engine::GameObject> rewardNoBonus;
    engine::Handle<engine::Text> txtTowerBreak;
    engine::Handle<engine::Text> txtTowerGoldBonus;
    engine::Handle<engine::Text> txtRewardGoldTotal;
    engine::Handle<engine::Text> txtGoldClaim;
    engine::Handle<engine::Text> txtGoldClaimX2;
    engine::Handle<engine::GameObject> iconGoldClaim;
    engine::Handle<engine::GameObject> iconGoldClaimX2;
    engine::Handle<engine::GameObject> iconAds;
    engine::Tween TMoveArrow;
    engine::Tween TMoveArrowBack;
    bool arrowMoving = false;
    std::array<float, 3> arrowPosCheck{45, 150, 285};
    int32_t arrowIndex = 2;
    int32_t goldToEarn = 100;
    int32_t goldBonusToEarn = 0;

    // The multiplier for an arrow at local x: 5 - i for the first threshold i the distance from
    // the centre is below, 2 past the last one.
    static int32_t MultiplierAt(float x, const std::array<float, 3>& thresholds);
    // What a won challenge pays before the multiplier: its record's reward, 0 for none or below.
    static int32_t ChallengeReward(const LevelData* record);

    void OnOpen() override;
    void OnClose() override;
    void OnClaim();
    void OnClaimX2();
    void OnHome();
    void OnNext();
    void MoveArrow();
    void StopMoveArrow();
    // The hero on the panel in what the profile equips, in one of his victory poses: at the
    // opening, and again when a skin is claimed over the panel.
    void DressHero();

    void Update() override;
    void LateUpdate() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // The panel laid out for a portrait screen under parent (the canvas), hidden, wired.
    static WinPanel* Build(engine::GameObject* parent);

private:
    void OnClaim(std::function<void()> then);
    void InteractButtons(bool interact);
    void RefreshMultiplier();
    // Pays amount with a burst of coins from `from` and the balance counting up, then runs then
    // unless the panel has been closed or opened anew meanwhile.
    void Pay(int32_t amount, engine::GameObject* from, std::function<void()> then);
    // One claim at a time: a second one (the home button during the coin flight) would pay twice.
    bool claiming_ = false;
    // After a skipped video the multiplied claim waits for the next video to load.
    // Counts openings, so that the end of a payment started in an earlier opening does nothing.
    int opening_ = 0;
};
