#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "game/battle/LevelHud.h"
#include "game/data/LevelTarget.h"
#include "game/foundation/Singleton.h"
#include "game/screens/Panel.h"
#include "game/screens/TowerIcon.h"

namespace engine {
class Text;
class Image;
class Button;
class UIFigure;
}  // namespace engine

// Everything the player sees outside the battlefield: which root screen shows (menu or level
// HUD), the HUD's labels, buttons and tower row, the boss-duel HUD, and the panel openers.
// It is the level's LevelHud, installed as the program starts (UIController.cpp).
class UIController : public engine::ComponentOf<UIController, Corvane::Tools::Singleton<UIController>>,
                     public LevelHud {
public:
    engine::Handle<engine::GameObject> mainMenu;
    engine::Handle<engine::GameObject> gameplay;
    engine::Handle<Panel> winPanel;
    engine::Handle<Panel> losePanel;
    engine::Handle<Panel> shopPanel;
    engine::Handle<Panel> baseItemPanel;
    engine::Handle<Panel> challengePanel;
    engine::Handle<Panel> luckyWheelPanel;
    engine::Handle<Panel> settingPanel;
    engine::Handle<Panel> newSkinPanel;
    engine::Handle<engine::GameObject> nonFightBoss;
    engine::Handle<engine::Text> txtCurrentLevel;
    engine::Handle<engine::Text> txtTarget;
    engine::Handle<engine::Text> txtGoldGameplay;
    engine::Handle<engine::GameObject> iconGoldGameplay;
    engine::Handle<engine::GameObject> topBarGameplay;
    engine::Handle<engine::Button> btnHome;
    engine::Handle<engine::Button> btnX2Power;
    engine::Handle<engine::Button> btnRestart;
    engine::Handle<engine::Button> btnSkip;
    engine::Handle<engine::GameObject> towerIconContainer;
    // The introduction's one line of instruction, shown while the first hint runs.
    engine::Handle<engine::GameObject> introHint;
    // Boss-duel HUD.
    engine::Handle<engine::GameObject> fightBoss;
    engine::Handle<engine::Image> prcBossFight;
    engine::Handle<engine::Text> txtTapCount;
    engine::Handle<engine::Text> txtTowerCount;
    engine::Handle<engine::GameObject> tapToAttackText;
    engine::Handle<engine::Text> txtPunchCount;
    float prcWidth = 375;
    bool countingTap = false;
    std::vector<engine::Handle<TowerIcon>> towerIcons;
    engine::RoutineHandle CCountdown;
    // Main menu.
    engine::Handle<engine::Text> txtGold;
    engine::Handle<engine::Text> txtLevel;
    engine::Handle<engine::UIFigure> skeCharacter;
    // Punch upgrade.
    engine::Handle<engine::Text> txtPunchLevel;
    engine::Handle<engine::Text> txtPunchCost;
    engine::Handle<engine::Button> btnPunchUpgrade;
    engine::Handle<engine::GameObject> punchTutorial;
    engine::Handle<engine::GameObject> txtPunchWhat;  // shown with the button
    // The "No video right now" notice (VideoButton::ShowNotice), hidden until a press needs it.
    engine::Handle<engine::GameObject> videoNotice;
    engine::Handle<engine::UIFigure> skePunchUpgradeEffect;

    void Start() override;
    // A moment an interstitial may cover: no panel opening or open, and no level in its first
    // kCalmAfterStart seconds, in its final stretch, or a challenge (paid for with a video) at all.
    bool IsCalmMoment() const;
    static constexpr double kCalmAfterStart = 3;

    // --- root screens
    void OnShowMainMenu(bool show);
    void OnShowGameplay(bool show) override;
    void UpdateMainMenu();
    void OnUpdateCharacter();
    void OnPlay();
    void OnHome() override;
    void OnGoldChange();
    void OnLevelChange();

    // --- level HUD
    void SetLevel(int level, LevelTarget target) override;
    void HideGameplayButtons();
    void ShowGameplayButtons() override;
    void InitTowerIcon() override;
    void UpdateTowerIcon(int index) override;
    void OnRestart();
    void OnSkip();
    void OnX2HP();
    void ShowIntroHint(bool show) override;
    // The HUD's target text for a level target; empty for a value the HUD does not know.
    static std::string TargetText(LevelTarget target);

    // --- in-level rewards: one coin or heart flies from a world object to the HUD's gold icon,
    // pays gold on arrival and counts the HUD's gold label up, then calls callback. The level
    // waits for it (the floor's report comes in the callback), so it is brisker than the win
    // screen's shower: a short rise, a short flight, a short count.
    static constexpr float kRewardRiseSeconds = 0.15f;
    static constexpr float kRewardFlightSeconds = 0.25f;
    static constexpr double kRewardCountSeconds = 0.12;
    void SpawnGoldGameplay(engine::GameObject* start, int gold, std::function<void()> callback) override;
    void SpawnHeartGameplay(engine::GameObject* start, int gold, std::function<void()> callback) override;

    // --- boss-duel HUD
    void ReadyFightBoss() override;
    void StartFightBoss();
    // Starts the countdown (once) and kicks the tap counter, showing taps.
    void CountFightBossTaps(int taps) override;
    void ShowTowerCount() override;
    void UpdateTowerCount() override;
    void StopFightBoss() override;
    void HideFightBoss();
    void HideNonFightBoss() override;

    // --- panel openers
    void OnOpenWinPanel() override;
    void OnOpenLosePanel() override;
    void OnOpenShopPanel();
    void OnOpenBaseItemPanel() override;
    bool HasBaseItemPanel() const override { return static_cast<bool>(baseItemPanel); }
    void OnOpenChallengePanel();
    void OnOpenLuckyWheelPanel();
    void OnOpenSettingPanel();
    void OnOpenNewSkinPanel();

    // --- punch upgrade (PunchUpgrade.cpp)
    void OnPunchLevelChange();
    void OnUpgradePunch();
    void OnCheckPunchTutorial();

    // Where the level's HUD stands (HudLayout::Of).
    Reserve HudReserve() override;

    void RemapReferences(const engine::CloneMap& map) override;

private:
    engine::Routine Countdown();
    void SpawnGameplayReward(engine::GameObject* start, int gold, std::function<void()> callback, bool heart);
    bool listening_ = false;
};
