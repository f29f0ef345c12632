/*
 * Browses the challenges by index and starts the one shown once its video has been watched.
 * OnOpen, OnNext and OnPrev only move the index and then call InitLevelData, which redraws the
 * number, reward, enemy, arrows and row of towers from it. OnPlay runs a chain: the video callback
 * locks the panel, a first timer selects the challenge, hides the menu and closes the panel, and a
 * second timer builds the level. The lock, starting_, lasts until the panel is opened again.
 */
#include "game/screens/ChallengePanel.h"

#include "game/screens/VideoButton.h"
#include "game/screens/PanelStyle.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/figure/UIFigure.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/GameplayController.h"
#include "game/data/DataLoader.h"
#include "game/data/ItemType.h"
#include "game/data/Utils.h"
#include "game/foundation/SmartPool.h"
#include "game/foundation/Tools.h"
#include "game/presentation/art/ArtNames.h"
#include "game/profile/DataController.h"
#include "game/screens/UIController.h"
#include "game/screens/hud/IconRow.h"
#include "game/services/AdsController.h"
#include "game/services/GameTrace.h"

using engine::GameObject;

namespace {
const char* kTraceName = "ChallengePanel";
}  // namespace

// All nine handles are mapped, so that a clone redraws its own widgets; a handle left out would
// keep pointing at the source panel.
void ChallengePanel::RemapReferences(const engine::CloneMap& map) {
    map.Remap(skeCharacter);
    map.Remap(skeEnemy);
    map.Remap(txtLevel);
    map.Remap(towerContainer);
    map.Remap(towerTemplate);
    map.Remap(txtReward);
    map.Remap(btnPrev);
    map.Remap(btnNext);
    map.Remap(btnPlay);
}

// The shorter list wins, so an index below the count is valid in both. With 10 figures and 8
// records the result is 8 and a warning is logged; with 8 figures and 10 records it is 8 without
// one. The lists are measured on each call, so the warning can repeat while browsing.
int32_t ChallengePanel::ChallengeCount() {
    Utils* u = Utils::Instance();
    const size_t figures = u->enemySkeletonDataAssets.size();
    const size_t records = u->levelChallengeData.size();
    if (records < figures)
        engine::Log::Warningf("challenges: {} enemy figures but only {} challenge records", figures, records);
    return static_cast<int32_t>(std::min(figures, records));
}

void ChallengePanel::OnOpen() {
    Panel::OnOpen();
    GameTrace::PanelOpened(kTraceName);
    // This is where the lock is released: a finished start leaves starting_ set and the play
    // button dead, and both are put back here.
    starting_ = false;
    if (auto* b = btnPlay.Get()) b->interactable = true;
    index = 0;
    PlayerData& d = DataController::Instance()->data;
    Utils::Instance()->GenerateCharacter(skeCharacter.Get(), d.GetEquippedItemByCategory(ItemType::Weapon),
                                         d.GetEquippedItemByCategory(ItemType::Skin), "idle");
    InitLevelData();
}

void ChallengePanel::OnClose() {
    const bool wasOpen = IsOpen();
    Panel::OnClose();
    if (wasOpen) GameTrace::PanelClosed(kTraceName);
}

void ChallengePanel::InitLevelData() {
    const int32_t count = ChallengeCount();
    const LevelData* record = index >= 0 && index < count ? DataLoader::LoadDataChallenge(index) : nullptr;
    // The record is assigned to the panel's own member before GenerateTower, so the towers are
    // generated in that member and not in the loader's record. Without a record an empty level is
    // used, which clears what the previous challenge left.
    data = record ? *record : LevelData{};
    data.details.GenerateTower();

    if (auto* t = txtLevel.Get()) t->SetText(fmt::format("Challenge Level {}", index + 1));
    if (auto* t = txtReward.Get()) t->SetText(fmt::format("{}", data.reward));

    Utils* u = Utils::Instance();
    if (engine::UIFigure* enemy = skeEnemy.Get()) {
        // Checked against the figure list itself, since that is the list indexed below. It can be
        // longer than count when records are lacking.
        const bool has = index >= 0 && static_cast<size_t>(index) < u->enemySkeletonDataAssets.size();
        enemy->gameObject()->SetActive(has);
        if (has) {
            enemy->SetData(u->enemySkeletonDataAssets[static_cast<size_t>(index)]);
            enemy->Initialize(true);
            // The animation is set last because it has to play on the figure that was just loaded.
            Corvane::Tools::Tools::SetAnim(enemy, "idle", true);
        }
    }

    // With 3 challenges, index 0 hides the left arrow and index 2 hides the right one, as 2 + 1 is
    // not below 3. An empty list hides both.
    if (auto* b = btnPrev.Get()) b->SetActive(index != 0);
    if (auto* b = btnNext.Get()) b->SetActive(index + 1 < count);

    GameObject* container = towerContainer.Get();
    if (!container) return;
    // Minis are reused between challenges: all are hidden, then one is shown per tower, and new
    // ones are spawned only when the row is short. Going from 5 towers to 3 leaves the last two
    // hidden; a later challenge with 6 shows the five and spawns one. Every child is treated as a
    // mini, so nothing else may be put into this container.
    for (int i = 0; i < container->childCount(); ++i) container->GetChild(i)->SetActive(false);
    const auto& towers = data.details.towers();
    for (size_t i = 0; i < towers.size(); ++i) {
        GameObject* mini = nullptr;
        if (static_cast<size_t>(container->childCount()) > i) {
            mini = container->GetChild(static_cast<int>(i));
        } else if (GameObject* tmpl = towerTemplate.Get()) {
            mini = SmartPool::Instance()->Spawn(tmpl, container);
            // Sets the scale to 1 whatever the pooled copy had before.
            if (mini) mini->SetLocalScale(1);
        }
        // Needed for reused minis, which the loop above has just hidden, as well as for new ones.
        if (mini) mini->SetActive(true);
    }
    // Runs last, once it is settled which minis are visible.
    if (auto* row = container->GetComponent<IconRow>()) row->Layout();
}

void ChallengePanel::OnNext() {
    // The same bound as the right arrow's visibility, repeated here so that a call from elsewhere
    // cannot move the index past the end.
    if (index + 1 >= ChallengeCount()) return;
    ++index;
    InitLevelData();
}

void ChallengePanel::OnPrev() {
    if (index <= 0) return;
    --index;
    InitLevelData();
}

void ChallengePanel::OnPlay() {
    // The range test also covers an empty list, where the index is 0 and the count is 0.
    if (starting_ || index < 0 || index >= ChallengeCount()) return;
    engine::Handle<ChallengePanel> self(this);
    // The challenge paid for is the one shown when play was pressed.
    const int32_t chosen = index;
    VideoButton::Offer(
        [self, chosen] {
            ChallengePanel* p = self.Get();
            // Checked again because starting_ is still false between the press and the end of the
            // video. If two presses both lead to a callback, the first starts the challenge and
            // the second returns here.
            if (!p || p->starting_) return;
            // One start per video: play is dead until the panel opens again.
            p->starting_ = true;
            if (auto* b = p->btnPlay.Get()) b->interactable = false;
            engine::Tweens::DelayedCall(
                kCloseDelay,
                [self, chosen] {
                    // From here the start no longer depends on the panel: the number was captured
                    // by value, and the panel is reached only through its handle at the end. The
                    // challenge is selected before the second timer is set, so GenerateLevel finds
                    // it in place.
                    GameplayController::Instance()->SetChallengeLevel(chosen);
                    engine::Tweens::DelayedCall(
                        kStartDelay, [] { GameplayController::Instance()->GenerateLevel(PlayMode::Challenge); }, true);
                    if (auto* ui = UIController::Instance())
                        if (auto* menu = ui->mainMenu.Get()) menu->SetActive(false);
                    // The second timer captures nothing from the panel, so closing it here does
                    // not affect the build to come.
                    if (auto* p2 = self.Get()) p2->OnClose();
                },
                true);
        },
        nullptr);
}

// --- layout

namespace {
using engine::Color;
using engine::ui::Builder;
using engine::ui::Node;
}  // namespace

ChallengePanel* ChallengePanel::Build(GameObject* parent) {
    Builder b = PanelBuilder();
    Node root = PanelRoot(b, "ChallengePanel", parent);
    auto* panel = root.Add<ChallengePanel>();
    // The button callbacks capture this handle and do nothing once the panel is gone.
    engine::Handle<ChallengePanel> self(panel);

    Node box = b.Image("Box", root, ArtNames::kPanel).Anchor({0.5f, 0.5f}).Pos(0, 60).Size(1000, 1500);
    PanelTitle(b, box, "CHALLENGE", 0, {760, 190}, 90, 48, 52);
    b.Button("BtnClose", box, "", [self] { if (auto* p = self.Get()) p->OnClose(); })
        .Sprite(ArtNames::kIconClose).Anchor({1, 1}).Size(120, 120).Pos(-40, -40);

    panel->txtLevel = b.Label("TxtLevel", box, "Challenge Level 1", 76).Anchor({0.5f, 1}).Pos(0, -190)
                          .Size(620, 100).BestFit().text();

    // The duel: the hero on the left, the challenge's enemy on the right.
    Node stage = b.Image("Stage", box, ArtNames::kPanelDark).Anchor({0.5f, 1}).Pos(0, -510).Size(900, 520)
                     .Raycast(false);
    Node hero = b.Group("Character", stage).Anchor({0.27f, 0}).Pivot({0.5f, 0}).Pos(0, 40).Size(360, 440);
    auto* heroFig = hero.Add<engine::UIFigure>();
    heroFig->unitScale = 120;
    panel->skeCharacter = heroFig;
    b.Label("Vs", stage, "VS", 110).Anchor({0.5f, 0.5f}).Size(200, 140).TextColor(kPanelGold);
    Node enemy = b.Group("Enemy", stage).Anchor({0.73f, 0}).Pivot({0.5f, 0}).Pos(0, 40).Size(360, 440);
    auto* enemyFig = enemy.Add<engine::UIFigure>();
    enemyFig->unitScale = 120;
    // Mirrored, unlike the hero. On the 900 wide stage the two groups are centred at 243 and 657
    // and are 360 wide each, which leaves 54 between them.
    enemyFig->SetFlipX(true);
    panel->skeEnemy = enemyFig;

    b.Label("TowersCaption", box, "TOWERS", 48).Anchor({0.5f, 1}).Pos(0, -820).Size(600, 70)
        .TextColor(Color::Hex(0x5a3d1e)).TextOutline(0);
    Node row = b.Group("Towers", box).Anchor({0.5f, 1}).Pos(0, -950).Size(860, 170);
    // InitLevelData looks this component up on the container to lay out the minis.
    row.Add<IconRow>()->spacing = 20;
    panel->towerContainer = row.go();

    Node reward = b.Image("Reward", box, ArtNames::kGoldCounter).Anchor({0.5f, 1}).Pos(0, -1110).Size(420, 130)
                      .Raycast(false);
    b.Image("IconGold", reward, ArtNames::kIconGold).Anchor({0, 0.5f}).Pos(70, 0).Size(110, 110).Raycast(false);
    panel->txtReward = b.Label("TxtReward", reward, "0", 64).Anchor({0, 0}, {1, 1}).Stretch(130, 8, 24, 8).BestFit()
                           .text();

    // The arrows are kept as game objects because they are hidden whole, while btnPlay is kept as
    // a button because only its interactable flag changes.
    panel->btnPrev = b.Button("BtnPrev", box, "<", [self] { if (auto* p = self.Get()) p->OnPrev(); })
                         .Sprite(ArtNames::kButtonBlue).Anchor({0, 1}).Pos(110, -190).Size(120, 120).Font(90).go();
    panel->btnNext = b.Button("BtnNext", box, ">", [self] { if (auto* p = self.Get()) p->OnNext(); })
                         .Sprite(ArtNames::kButtonBlue).Anchor({1, 1}).Pos(-110, -190).Size(120, 120).Font(90).go();

    Node play = b.Button("BtnPlay", box, "", [self] { if (auto* p = self.Get()) p->OnPlay(); })
                    .Sprite(ArtNames::kButtonGreen).Anchor({0.5f, 0}).Pos(0, 150).Size(620, 180);
    if (auto* l = play.label()) l->gameObject()->SetActive(false);
    b.Image("IconAds", play, ArtNames::kIconVideo).Anchor({0, 0.5f}).Pos(110, 0).Size(110, 110).Raycast(false);
    b.Label("Text", play, "PLAY", 90).Anchor({0, 0}, {1, 1}).Stretch(180, 10, 50, 10).BestFit();
    panel->btnPlay = play.button();
    VideoButton::Attach(play.button());

    // The miniature tower every challenge tower is drawn with.
    Node holder = b.Group("Templates", root).Active(false);
    // The template sits under an inactive holder, so it is not drawn itself, and outside the row,
    // so InitLevelData does not count it as a mini.
    panel->towerTemplate = b.Image("MiniTower", holder, ArtNames::kTowerIconBigWaiting).Size(130, 130)
                               .Raycast(false).go();

    root.Active(false);
    return panel;
}
