/*
 * Switches between the menu and the level HUD, writes the HUD's labels and tower row, runs the
 * boss-duel countdown and pays out in-level rewards. The level drives it through the LevelHud
 * interface, while OnPlay, OnHome, OnRestart and OnSkip call back into the level controller. In a
 * duel, ReadyFightBoss resets the display, the first tap starts the countdown and its end is
 * reported to the level; the next duel needs ReadyFightBoss again, because that is what clears
 * countingTap. UI parts are held through handles and checked before use, so a screen without one
 * of them still runs.
 */
#include "game/screens/UIController.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/camera/Camera.h"
#include "engine/figure/Figure.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/BossDuel.h"
#include "game/battle/GameplayController.h"
#include "game/data/ItemType.h"
#include "game/data/Utils.h"
#include "game/presentation/SoundController.h"
#include "game/profile/DataController.h"
#include "game/screens/VideoButton.h"
#include "game/screens/hud/HudLayout.h"
#include "game/services/AdsController.h"

using engine::GameObject;

namespace {
// A null object is skipped, which lets callers pass parts the canvas may not have.
void SetActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// For handles to components: switches the whole object the component sits on. Handles to a
// GameObject go through the overload above, by way of Get().
template <class C>
void SetActive(const engine::Handle<C>& c, bool on) {
    if (C* p = c.Get()) p->gameObject()->SetActive(on);
}
void SetText(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (auto* p = t.Get()) p->SetText(s);
}
DataController* Profile() { return DataController::Instance(); }
GameplayController* Level() { return GameplayController::Instance(); }
// The bar shows its value by its horizontal size (axis 0), so callers pass a width in canvas
// units, not a fraction.
void SetBarWidth(engine::Image* bar, float w) {
    if (!bar) return;
    if (auto* rt = bar->GetComponent<engine::RectTransform>()) rt->SetSizeWithCurrentAnchors(0, w);
}

// Wherever the screens are part of the program, the level finds its HUD through this lookup,
// which creates the controller when none lives, as the level's first call always did.
const bool kServesLevelHud = [] {
    // Runs while the constant is initialised. Nothing reads the value; it exists only so that the
    // lookup gets installed.
    LevelHud::Install([]() -> LevelHud* { return UIController::Instance(); });
    return true;
}();
}  // namespace

// Each handle field of the class has to be listed here, or a cloned controller would keep pointing
// at the original's object. A new handle needs a line of its own.
void UIController::RemapReferences(const engine::CloneMap& map) {
    map.Remap(mainMenu); map.Remap(gameplay);
    map.Remap(winPanel); map.Remap(losePanel); map.Remap(shopPanel); map.Remap(baseItemPanel);
    map.Remap(challengePanel); map.Remap(luckyWheelPanel); map.Remap(settingPanel); map.Remap(newSkinPanel);
    map.Remap(nonFightBoss); map.Remap(txtCurrentLevel); map.Remap(txtTarget); map.Remap(txtGoldGameplay);
    map.Remap(iconGoldGameplay); map.Remap(topBarGameplay); map.Remap(introHint);
    map.Remap(btnHome); map.Remap(btnX2Power); map.Remap(btnRestart); map.Remap(btnSkip);
    map.Remap(towerIconContainer); map.Remap(fightBoss); map.Remap(prcBossFight); map.Remap(txtTapCount);
    map.Remap(txtTowerCount); map.Remap(tapToAttackText); map.Remap(txtPunchCount); map.Remap(towerIcons);
    map.Remap(txtGold); map.Remap(txtLevel); map.Remap(skeCharacter);
    map.Remap(txtPunchLevel); map.Remap(txtPunchCost); map.Remap(btnPunchUpgrade); map.Remap(punchTutorial);
    map.Remap(txtPunchWhat);
    map.Remap(skePunchUpgradeEffect);
    map.Remap(videoNotice);
}

// --- start-up and the root screens

void UIController::Start() {
    engine::Engine::Current().SetTargetFrameRate(60);
    // Two fingers tapping in the duel are two taps.
    engine::Input::SetMultiTouchEnabled(true);
    DataController* dc = Profile();
    // The listeners are not removed anywhere here, so a second Start without this flag would add
    // them twice and refresh the labels twice per change.
    if (!listening_) {
        listening_ = true;
        // The listeners hold a handle instead of this: if the profile outlives the controller,
        // they find nothing and do nothing.
        engine::Handle<UIController> self(this);
        dc->OnGoldChange.Add([self] { if (auto* u = self.Get()) u->OnGoldChange(); });
        dc->OnLevelChange.Add([self] { if (auto* u = self.Get()) u->OnLevelChange(); });
    }
    // The events report changes only, so the labels get their first values by hand.
    OnGoldChange();
    OnLevelChange();
    OnPunchLevelChange();
    SetActive(punchTutorial.Get(), false);
    AdsController::Instance()->RequestBanner();
    // A handle: the controller goes with the gameplay scene, the ads controller stays.
    AdsController::Instance()->SetCalmMomentCheck([self = engine::Handle<UIController>(this)] {
        // With the controller gone there are no panels of its own to protect, so the moment counts
        // as calm.
        const UIController* u = self.Get();
        return !u || u->IsCalmMoment();
    });

    OnShowGameplay(false);
    OnShowMainMenu(true);
    OnUpdateCharacter();
    // Level 0 marks a new profile, which goes straight into play. This comes last because OnPlay
    // hides the menu that was just shown.
    if (dc->data.level == 0) OnPlay();
}

void UIController::OnShowMainMenu(bool show) {
    SetActive(mainMenu.Get(), show);
    if (show) UpdateMainMenu();
}

// The buttons are hidden in both directions: a HUD that has just been shown stays without them
// until ShowGameplayButtons is called.
void UIController::OnShowGameplay(bool show) {
    SetActive(gameplay.Get(), show);
    HideGameplayButtons();
}

// The punch upgrade and its caption appear together, from level 4 on.
void UIController::UpdateMainMenu() {
    const bool punch = Profile()->data.level > 3;
    SetActive(btnPunchUpgrade, punch);
    SetActive(txtPunchWhat.Get(), punch);
    OnCheckPunchTutorial();
}

void UIController::OnUpdateCharacter() {
    engine::UIFigure* fig = skeCharacter.Get();
    if (!fig) return;
    PlayerData& d = Profile()->data;
    Utils::Instance()->GenerateCharacter(fig, d.GetEquippedItemByCategory(ItemType::Weapon),
                                         d.GetEquippedItemByCategory(ItemType::Skin), "throne_sit");
}

// The checks run from the strictest down. Two seconds into a level is not calm even if the level
// has already ended; at five seconds an ended level is calm, while a running one must be neither a
// challenge nor in its final stretch.
bool UIController::IsCalmMoment() const {
    for (const auto* slot : {&winPanel, &losePanel, &shopPanel, &baseItemPanel, &challengePanel, &luckyWheelPanel,
                             &settingPanel, &newSkinPanel})
        if (const Panel* p = slot->Get(); p && p->IsOpen()) return false;
    // HasInstance is asked first, so a scene without a level controller counts as calm.
    const GameplayController* gc = GameplayController::HasInstance() ? GameplayController::Instance() : nullptr;
    if (!gc) return true;
    if (gc->SecondsSinceLevelStart() < kCalmAfterStart) return false;
    if (!gc->LevelRunning()) return true;
    return gc->playMode != PlayMode::Challenge && !gc->InFinalStretch();
}

void UIController::OnPlay() {
    SetActive(mainMenu.Get(), false);
    Level()->GenerateLevel(PlayMode::Normal);
    AdsController::Instance()->ShowInterstitial();
}

void UIController::OnHome() {
    Level()->Clear(true);
    OnShowMainMenu(true);
    OnShowGameplay(false);
    SoundController::Instance()->PlayBGMMain();
    AdsController::Instance()->ShowInterstitial();
    // OnClose is called without asking IsOpen, so it has to tolerate a panel that is already
    // closed.
    if (auto* p = winPanel.Get()) p->OnClose();
    if (auto* p = losePanel.Get()) p->OnClose();
}

// Refreshes the menu's gold and the punch upgrade. The HUD's own gold label is left out: SetLevel
// writes it, and a reward counts it up on arrival.
void UIController::OnGoldChange() {
    SetText(txtGold, fmt::format("{}", Profile()->Gold()));
    OnPunchLevelChange();
}

void UIController::OnLevelChange() { SetText(txtLevel, fmt::format("LEVEL {}", Profile()->Level())); }

// --- the level HUD

std::string UIController::TargetText(LevelTarget target) {
    switch (target) {
        case LevelTarget::KillAllEnemies: return "Kill All Enemies";
        case LevelTarget::DefeatGiantBoss: return "Defeat Giant Boss";
        case LevelTarget::FindTreasure: return "Find Golden Treasure";
        case LevelTarget::RescueGirl: return "Rescue A Lady";
        case LevelTarget::SeduceGirl: return "Seduce All The Girls";
        case LevelTarget::RewardTreasure: return "Open All Treasures";
    }
    return {};
}

void UIController::SetLevel(int level, LevelTarget target) {
    SetActive(nonFightBoss.Get(), true);
    SetActive(fightBoss.Get(), false);
    bool challenge = Level()->playMode == PlayMode::Challenge;
    // Challenges are numbered from zero but shown from one: level 0 reads "Challenge 1" there and
    // "Level 0" in the other modes.
    SetText(txtCurrentLevel, challenge ? fmt::format("Challenge {}", level + 1) : fmt::format("Level {}", level));
    // A target without a text leaves the label's previous wording in place.
    if (std::string t = TargetText(target); !t.empty()) SetText(txtTarget, t);
    SetText(txtGoldGameplay, fmt::format("{}", Profile()->Gold()));
}

void UIController::HideGameplayButtons() {
    SetActive(btnHome, false);
    SetActive(btnX2Power, false);
    SetActive(btnRestart, false);
    SetActive(btnSkip, false);
    // The top bar goes only in a new profile's first normal level. Otherwise it is left as it was,
    // and ShowGameplayButtons turns it on in either case.
    if (Profile()->data.level == 0 && Level()->playMode == PlayMode::Normal) SetActive(topBarGameplay.Get(), false);
    // The label's parent is switched, so whatever frames the target text goes with it.
    if (auto* t = txtTarget.Get()) SetActive(t->gameObject()->parent(), false);
}

void UIController::ShowIntroHint(bool show) { SetActive(introHint.Get(), show); }

void UIController::ShowGameplayButtons() {
    SetActive(btnHome, true);
    // Doubling unlimited HP gives nothing: the bonus is not offered there.
    const LevelTarget target = Level()->Target();
    SetActive(btnX2Power, target != LevelTarget::RewardTreasure && target != LevelTarget::SeduceGirl);
    SetActive(btnRestart, true);
    // Skipping is offered in normal mode only, from level 4 on.
    SetActive(btnSkip, Level()->playMode == PlayMode::Normal && Profile()->data.level > 3);
    SetActive(topBarGameplay.Get(), true);
    if (auto* t = txtTarget.Get()) SetActive(t->gameObject()->parent(), true);
}

// Lays out one icon for the starting tower plus one for each tower of the level, the first and the
// last drawn big. With three towers that makes four icons: big standing, two small waiting, big
// waiting. Without level data only the first is placed.
void UIController::InitTowerIcon() {
    GameObject* container = towerIconContainer.Get();
    if (!container) return;
    GameplayController* gc = Level();
    int n = gc->data ? static_cast<int>(gc->data->details.towers().size()) : 0;
    // Icons are reused between levels. Hiding them all first keeps the surplus of a longer row out
    // of a shorter one.
    for (int i = 0; i < container->childCount(); ++i) container->GetChild(i)->SetActive(false);
    // The list and the container's children grow together; an entry whose icon has gone is
    // made again rather than trusted.
    auto place = [&](int index, TowerIconState state, bool big) {
        if (index < static_cast<int>(towerIcons.size()) && towerIcons[static_cast<size_t>(index)]) {
            towerIcons[static_cast<size_t>(index)]->Respawn(state, big);
            return;
        }
        TowerIcon* tmpl = Utils::Instance()->towerIconTemplate.Get();
        TowerIcon* made = tmpl ? tmpl->Spawn(state, big, container) : nullptr;
        // Without a template, made is null and is stored all the same, so that list positions keep
        // matching tower indexes.
        if (index < static_cast<int>(towerIcons.size())) towerIcons[static_cast<size_t>(index)] = made;
        else towerIcons.emplace_back(made);
    };
    place(0, TowerIconState::Standing, true);
    for (int index = 1; index <= n; ++index) place(index, TowerIconState::Waiting, index == n);
}

// Touches only the given icon and its two neighbours, so the row stays right as long as the level
// moves one tower at a time. For index 2 of four icons, 2 becomes Standing, 1 Passed and 3
// Waiting.
void UIController::UpdateTowerIcon(int index) {
    int count = static_cast<int>(towerIcons.size());
    auto set = [&](int i, TowerIconState s) {
        if (i >= 0 && i < count)
            if (auto* icon = towerIcons[static_cast<size_t>(i)].Get()) icon->UpdateState(s);
    };
    set(index, TowerIconState::Standing);
    if (index > 0) set(index - 1, TowerIconState::Passed);
    if (index < count - 1) set(index + 1, TowerIconState::Waiting);
}

void UIController::OnRestart() {
    VideoButton::Offer([] {
        auto* gc = GameplayController::Instance();
        // The mode is read when the callback runs, so a challenge is generated again as a
        // challenge.
        gc->GenerateLevel(gc->playMode);
    }, nullptr);
}

void UIController::OnSkip() {
    VideoButton::Offer([] { GameplayController::Instance()->NextLevel(); }, nullptr);
}

void UIController::OnX2HP() {
    GameplayController* gc = GameplayController::Instance();
    // The doubling belongs to the level it was bought in.
    VideoButton::Offer(gc->BoundToLevel([] { GameplayController::Instance()->X2HP(); }), nullptr);
}

// --- in-level rewards

void UIController::SpawnGoldGameplay(GameObject* start, int gold, std::function<void()> callback) {
    SpawnGameplayReward(start, gold, std::move(callback), false);
}

void UIController::SpawnHeartGameplay(GameObject* start, int gold, std::function<void()> callback) {
    SpawnGameplayReward(start, gold, std::move(callback), true);
}

// Shared by coins and hearts: the heart flag changes only what flies, and both pay gold. The
// payment is wrapped in pay, which runs when the flight arrives, or at once when there is nothing
// to fly from or to.
void UIController::SpawnGameplayReward(GameObject* start, int gold, std::function<void()> callback, bool heart) {
    GameObject* icon = iconGoldGameplay.Get();
    // Without a counter to fly to, the gold is still paid and the level goes on.
    auto pay = [gold, self = engine::Handle<UIController>(this), callback] {
        DataController* dc = DataController::Instance();
        // The total is read at the moment of paying, so two rewards in flight add up instead of
        // overwriting each other. It is stored before the label is looked for, so the gold is kept
        // even if the controller has gone meanwhile.
        dc->SetGold(dc->Gold() + gold);
        if (auto* u = self.Get(); u && u->txtGoldGameplay)
            Utils::Instance()->PlayChangeGoldEffect(u->txtGoldGameplay.Get(), callback, kRewardCountSeconds);
        else if (callback)
            callback();
    };
    if (!icon || !start) {
        pay();
        return;
    }
    engine::Vec2 from = start->position();
    engine::Vec2 screen = from;
    // The start point goes from world to screen through the main camera, then from screen to
    // canvas units, and last through the canvas object's transform into the space the effect is
    // spawned in. Without a camera or canvas the matching step is skipped.
    if (auto* cam = engine::Camera::main()) screen = cam->WorldToScreenPoint(from);
    engine::Vec2 ui = screen;
    if (auto* canvas = engine::Canvas::Of(icon)) ui = canvas->gameObject()->TransformPoint(canvas->ScreenToCanvas(screen));
    if (heart) Utils::Instance()->SpawnHeart(ui, icon, kRewardFlightSeconds, 1, pay, kRewardRiseSeconds);
    else Utils::Instance()->SpawnGold(ui, icon, kRewardFlightSeconds, 1, pay, kRewardRiseSeconds);
}

// --- boss-duel HUD

void UIController::ReadyFightBoss() {
    SetText(txtTapCount, "0");
    SetActive(txtTapCount, true);
    SetActive(txtTowerCount, false);
    // HideFightBoss switches off the bar's parent, so the parent is what has to come back here.
    if (auto* bar = prcBossFight.Get()) SetActive(bar->gameObject()->parent(), true);
    // Full until the first tap starts the countdown: an empty bar reads as "time's up".
    SetBarWidth(prcBossFight.Get(), prcWidth);
    SetActive(tapToAttackText.Get(), true);
    SetActive(fightBoss.Get(), true);
    // Arms the duel again: the next tap finds the flag clear and starts a new countdown.
    countingTap = false;
    SetText(txtPunchCount, fmt::format("{}", BossDuel::TapsPerTower(Profile()->data.punchLevel)));
    SoundController::Instance()->PlayBGMBossFight();
}

void UIController::StartFightBoss() {
    // Each tap comes through here, but only the first one may start the countdown; a second
    // routine would report the end of the duel twice.
    if (countingTap) return;
    countingTap = true;
    SetBarWidth(prcBossFight.Get(), prcWidth);
    SetActive(tapToAttackText.Get(), false);
    CCountdown = StartCoroutine(Countdown());
}

void UIController::CountFightBossTaps(int taps) {
    StartFightBoss();
    if (auto* label = txtTapCount.Get()) {
        label->SetText(fmt::format("{}", taps));
        // Each punch kicks the counter; an unfinished kick is finished first so none stack up.
        engine::Tweens::Kill(label->gameObject(), true);
        engine::Tweens::PunchScale(label->gameObject(), {0.3f, 0.3f}, 0.18f, 4);
    }
}

// Shrinks the bar over three seconds, one step per frame. With 1.5 seconds left and a prcWidth of
// 375, the bar is 187.5 wide.
engine::Routine UIController::Countdown() {
    float t = 3;
    while (t > 0) {
        SetBarWidth(prcBossFight.Get(), t / 3 * prcWidth);
        t -= engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The loop ends once t is zero or below, without drawing that value, so the bar is emptied
    // explicitly before the level is told.
    SetBarWidth(prcBossFight.Get(), 0);
    Level()->FinishBoss();
}

// The tower count and the tap count take turns: showing one hides the other, and ReadyFightBoss
// swaps them back.
void UIController::ShowTowerCount() {
    SetText(txtTowerCount, fmt::format("{}", Level()->towerCount));
    SetActive(txtTowerCount, true);
    SetActive(txtTapCount, false);
}

void UIController::UpdateTowerCount() { SetText(txtTowerCount, fmt::format("{}", Level()->towerCount)); }

// Ends the duel display early. Stopping the routine keeps it from reaching FinishBoss. countingTap
// is left alone, so once a countdown has started, a late tap cannot begin another before
// ReadyFightBoss.
void UIController::StopFightBoss() {
    if (CCountdown.Running()) StopCoroutine(CCountdown);
    CCountdown = {};
    HideFightBoss();
}

// Hides the bar and the prompt but leaves the tower count and the fightBoss root showing; SetLevel
// switches the root off.
void UIController::HideFightBoss() {
    SetText(txtTapCount, "");
    if (auto* bar = prcBossFight.Get()) SetActive(bar->gameObject()->parent(), false);
    SetActive(tapToAttackText.Get(), false);
}

void UIController::HideNonFightBoss() { SetActive(nonFightBoss.Get(), false); }

LevelHud::Reserve UIController::HudReserve() { return HudLayout::Of(*this); }

// --- panels

void UIController::OnOpenWinPanel() {
    // The calm menu tune under the win jingle: a screen without music sounds like a fault.
    SoundController::Instance()->PlayBGMMain();
    SoundController::Instance()->PlaySound("sfx_win");
    if (auto* p = winPanel.Get()) p->OnOpen();
}
// Like the other openers, does nothing when its panel is missing. For the base item panel, the
// level can ask HasBaseItemPanel beforehand.
void UIController::OnOpenLosePanel() { if (auto* p = losePanel.Get()) p->OnOpen(); }
void UIController::OnOpenShopPanel() { if (auto* p = shopPanel.Get()) p->OnOpen(); }
void UIController::OnOpenBaseItemPanel() { if (auto* p = baseItemPanel.Get()) p->OnOpen(); }
void UIController::OnOpenChallengePanel() { if (auto* p = challengePanel.Get()) p->OnOpen(); }
void UIController::OnOpenLuckyWheelPanel() { if (auto* p = luckyWheelPanel.Get()) p->OnOpen(); }
void UIController::OnOpenSettingPanel() { if (auto* p = settingPanel.Get()) p->OnOpen(); }
void UIController::OnOpenNewSkinPanel() { if (auto* p = newSkinPanel.Get()) p->OnOpen(); }
