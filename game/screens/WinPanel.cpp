#include "game/screens/WinPanel.h"

#include "game/screens/VideoButton.h"
#include "game/screens/PanelStyle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/figure/UIFigure.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "game/battle/GameplayController.h"
#include "game/data/ItemType.h"
#include "game/data/Utils.h"
#include "game/presentation/art/ArtNames.h"
#include "game/profile/DataController.h"
#include "game/screens/UIController.h"
#include "game/services/AdsController.h"
#include "game/services/GameTrace.h"
#include "game/services/ServicesController.h"

using engine::GameObject;

namespace {

const char* kTraceName = "WinPanel";

GameplayController* Level() { return GameplayController::Instance(); }
DataController* Profile() { return DataController::Instance(); }
bool Normal() { return Level()->playMode == PlayMode::Normal; }

void SetText(const engine::Handle<engine::Text>& t, const std::string& s) {
    if (auto* p = t.Get()) p->SetText(s);
}
void SetActive(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// A button that cannot be pressed is drawn faded as a whole, its icons and caption too.
void ShowPressable(const engine::Handle<engine::Button>& button) {
    engine::Button* b = button.Get();
    if (!b) return;
    if (auto* g = b->GetComponent<engine::UIGroup>()) g->alpha = b->interactable ? 1.0f : 0.5f;
}

// Gold sums stay inside the 32-bit balance instead of wrapping into a debt.
int32_t Clamped(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t WinPanel::MultiplierAt(float x, const std::array<float, 3>& thresholds) {
    const float d = std::fabs(x);
    for (size_t i = 0; i < thresholds.size(); ++i)
        if (d < thresholds[i]) return static_cast<int32_t>(5 - i);
    return 2;
}

void WinPanel::RemapReferences(const engine::CloneMap& map) {
    map.Remap(arrow); map.Remap(txtGold); map.Remap(goldIcon); map.Remap(btnClaim); map.Remap(btnClaimX2);
    map.Remap(skeCharacter); map.Remap(rewardBonus); map.Remap(rewardNoBonus); map.Remap(txtTowerBreak);
    map.Remap(txtTowerGoldBonus); map.Remap(txtRewardGoldTotal); map.Remap(txtGoldClaim); map.Remap(txtGoldClaimX2);
    map.Remap(iconGoldClaim); map.Remap(iconGoldClaimX2); map.Remap(iconAds);
}

void WinPanel::OnOpen() {
    Panel::OnOpen();
    ++opening_;
    claiming_ = false;
    GameTrace::PanelOpened(kTraceName);
    AdsController* ads = AdsController::Instance();
    ads->HideBanner();
    ads->ShowBannerMedium();

    GameplayController* gc = Level();
    DataController* dc = Profile();
    UIController* ui = UIController::Instance();
    const bool normal = Normal();
    const bool boss = gc->Target() == LevelTarget::DefeatGiantBoss;
    if (boss && dc->Level() >= 4 && normal)
        if (Panel* offer = ui->newSkinPanel.Get()) offer->OnOpen();

    const bool plainClaim = (normal && dc->Level() >= 2) || !normal;
    // The first level's multiplied claim is free: it shows ready without a video.
    if (auto* b = btnClaimX2.Get())
        if (auto* v = b->GetComponent<VideoButton>()) v->free = normal && dc->Level() == 1;
    SetActive(iconAds.Get(), plainClaim);
    if (auto* b = btnClaim.Get()) SetActive(b->gameObject(), plainClaim);

    ui->OnShowGameplay(false);

    if (GameObject* a = arrow.Get()) {
        a->SetLocalPosition({-kSweep, a->localPosition().y});
        a->localZ = 0;
    }
    MoveArrow();
    InteractButtons(true);
    SetText(txtGold, fmt::format("{}", dc->Gold()));

    DressHero();

    // A challenge pays the reward its browser showed, nothing added; a normal level its base
    // and, after a boss, the towers he broke.
    const bool towerBonus = boss && normal;
    SetActive(rewardBonus.Get(), towerBonus);
    SetActive(rewardNoBonus.Get(), !towerBonus);
    goldToEarn = normal ? 100 : ChallengeReward(gc->data);
    goldBonusToEarn = 0;
    if (towerBonus) {
        goldBonusToEarn = Clamped(static_cast<int64_t>(gc->tempTowerCount) * 50);
        SetText(txtTowerBreak, fmt::format("{} Tower Break", gc->tempTowerCount));
        SetText(txtTowerGoldBonus, fmt::format("{}", goldBonusToEarn));
    }
    goldToEarn = Clamped(static_cast<int64_t>(goldToEarn) + goldBonusToEarn);
    SetText(txtGoldClaim, fmt::format("Collect {}", goldToEarn));
    SetText(txtRewardGoldTotal, fmt::format("{}", goldToEarn));
    // The multiplied caption is right from the first frame, not one frame late.
    RefreshMultiplier();

    ads->ShowInterstitial();
    if (normal) ServicesController::Instance()->TrackEvent("level_win", "level", dc->Level());
}

void WinPanel::DressHero() {
    PlayerData& d = Profile()->data;
    Utils::Instance()->GenerateCharacter(skeCharacter.Get(), d.GetEquippedItemByCategory(ItemType::Weapon),
                                         d.GetEquippedItemByCategory(ItemType::Skin),
                                         fmt::format("win{}", engine::Random::Range(1, 4)));
}

void WinPanel::OnClose() {
    const bool wasOpen = IsOpen();
    Panel::OnClose();
    // A hidden arrow need not keep sweeping; every opening starts it afresh.
    if (TMoveArrow.IsActive()) TMoveArrow.Kill(false);
    if (TMoveArrowBack.IsActive()) TMoveArrowBack.Kill(false);
    AdsController* ads = AdsController::Instance();
    ads->HideBannerMedium();
    ads->ShowBanner();
    if (wasOpen) GameTrace::PanelClosed(kTraceName);
}

void WinPanel::MoveArrow() {
    arrowMoving = true;
    GameObject* a = arrow.Get();
    if (!a) return;
    const float y = a->localPosition().y;
    engine::Handle<WinPanel> self(this);
    TMoveArrow = engine::Tweens::LocalMove(a, {kSweep, y}, 1).SetEase(engine::Ease::InOutQuad).OnComplete([self, y] {
        WinPanel* p = self.Get();
        GameObject* go = p ? p->arrow.Get() : nullptr;
        if (!go) return;
        p->TMoveArrowBack = engine::Tweens::LocalMove(go, {-kSweep, y}, 1)
                                .SetEase(engine::Ease::InOutQuad)
                                .OnComplete([self] {
                                    if (WinPanel* q = self.Get()) q->MoveArrow();
                                });
    });
}

void WinPanel::StopMoveArrow() {
    arrowMoving = false;
    if (TMoveArrow.IsActive()) TMoveArrow.Kill(false);
    if (TMoveArrowBack.IsActive()) TMoveArrowBack.Kill(false);
}

void WinPanel::Update() {
    if (arrowMoving) RefreshMultiplier();
}

void WinPanel::LateUpdate() {
    // The multiplied claim's look is its VideoButton's (ready or not, pressable or not).
    ShowPressable(btnClaim);
}

void WinPanel::RefreshMultiplier() {
    if (GameObject* a = arrow.Get()) arrowIndex = MultiplierAt(a->localPosition().x, arrowPosCheck);
    SetText(txtGoldClaimX2, fmt::format("{}", Clamped(static_cast<int64_t>(arrowIndex) * goldToEarn)));
}

void WinPanel::InteractButtons(bool interact) {
    if (auto* b = btnClaim.Get()) b->interactable = interact;
    // Without a video the multiplied claim stays pressable: it shows faded, and a press says
    // that there is none (VideoButton), while the arrow sweeps on.
    if (auto* b = btnClaimX2.Get()) b->interactable = interact;
}

void WinPanel::Pay(int32_t amount, GameObject* from, std::function<void()> then) {
    DataController* dc = Profile();
    dc->SetGold(Clamped(static_cast<int64_t>(dc->Gold()) + amount));
    InteractButtons(false);
    engine::Handle<WinPanel> self(this);
    const int op = opening_;
    auto current = [self, op]() -> WinPanel* {
        WinPanel* p = self.Get();
        return p && p->opening_ == op && p->IsOpen() ? p : nullptr;
    };
    Utils::Instance()->SpawnGold(from, goldIcon.Get(), 1, 10, [current, then] {
        WinPanel* p = current();
        if (!p) return;
        Utils::Instance()->PlayChangeGoldEffect(p->txtGold.Get(), [current, then] {
            if (current() && then) then();
        });
    });
}

void WinPanel::OnClaim(std::function<void()> then) {
    if (claiming_) return;
    claiming_ = true;
    StopMoveArrow();
    Pay(goldToEarn, iconGoldClaim.Get(), std::move(then));
}

void WinPanel::OnClaim() {
    engine::Handle<WinPanel> self(this);
    OnClaim([self] {
        if (WinPanel* p = self.Get()) p->OnNext();
    });
}

void WinPanel::OnHome() {
    engine::Handle<WinPanel> self(this);
    // Read now: the claim's flight ends after the level may have changed hands.
    const bool normal = Normal();
    OnClaim([self, normal] {
        if (WinPanel* p = self.Get()) p->OnClose();
        // A challenge is played beside the main levels and never moves them on.
        if (normal) {
            DataController* dc = Profile();
            dc->SetLevel(dc->Level() + 1);
        }
        UIController::Instance()->OnHome();
    });
}

int32_t WinPanel::ChallengeReward(const LevelData* record) {
    if (!record) return 0;
    // A negative reward in the document pays nothing rather than taking gold away.
    return std::max<int32_t>(record->reward, 0);
}

void WinPanel::OnClaimX2() {
    if (claiming_) return;
    const bool free = Profile()->Level() == 1 && Normal();
    if (!free && !VideoButton::VideoReady()) {
        // Nothing would ever call back: the screen stays as it was, with the notice.
        VideoButton::Offer(nullptr, nullptr);
        return;
    }
    StopMoveArrow();
    InteractButtons(false);
    claiming_ = true;
    engine::Handle<WinPanel> self(this);
    const int op = opening_;
    auto reward = [self, op] {
        WinPanel* p = self.Get();
        if (!p || p->opening_ != op || !p->IsOpen()) return;
        p->Pay(Clamped(static_cast<int64_t>(p->arrowIndex) * p->goldToEarn), p->iconGoldClaimX2.Get(), [self] {
            if (WinPanel* q = self.Get()) q->OnNext();
        });
    };
    if (free) {
        reward();
        return;
    }
    // The video closed early: the buttons come back; the multiplied claim shows faded until the
    // next video has loaded, and a second press uses the multiplier the arrow stopped at.
    auto back = [self, op] {
        WinPanel* p = self.Get();
        if (!p || p->opening_ != op) return;
        p->claiming_ = false;
        p->InteractButtons(true);
    };
    if (!VideoButton::Offer(reward, back)) back();
}

void WinPanel::OnNext() {
    OnClose();
    if (Normal()) Level()->NextLevel();
    else UIController::Instance()->OnHome();
}

// --- layout

namespace {

using engine::Color;
using engine::ui::Builder;
using engine::ui::Node;


}  // namespace

WinPanel* WinPanel::Build(GameObject* parent) {
    Builder b = PanelBuilder();
    Node root = PanelRoot(b, "WinPanel", parent);
    auto* panel = root.Add<WinPanel>();
    engine::Handle<WinPanel> self(panel);
    auto call = [self](void (WinPanel::*f)()) {
        return [self, f] {
            if (WinPanel* p = self.Get()) (p->*f)();
        };
    };

    // Top: the title ribbon; the home button and the gold balance come last.
    PanelTitle(b, root, "VICTORY!", -280, {820, 200}, 110, 48, 52).TextColor(kPanelGold);
    // The rest stands on the bottom edge, clear of the medium banner below it (500 units).
    Node body = b.Group("Body", root).Anchor({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size(0, 1480);
    b.Image("Glow", body, ArtNames::kGlow).Anchor({0.5f, 0}).Pos(0, 1420).Size(560, 560).Raycast(false)
        .Color({1, 0.95f, 0.7f, 0.8f});
    Node hero = b.Group("Character", body).Anchor({0.5f, 0}).Pos(0, 1240).Size(420, 300);
    auto* fig = hero.Add<engine::UIFigure>();
    fig->unitScale = 130;
    panel->skeCharacter = fig;

    // The reward: the tower-break line on boss levels, a caption otherwise, and the sum.
    Node box = b.Image("Reward", body, ArtNames::kPanel).Anchor({0.5f, 0}).Pos(0, 1210).Size(880, 190)
                   .Raycast(false);
    Node bonus = b.Group("RewardBonus", box).Anchor({0, 0.5f}, {1, 1}).Stretch(50, 0, 50, 10);
    panel->txtTowerBreak = b.Label("TxtTowerBreak", bonus, "0 Tower Break", 54).Anchor({0, 0}, {0.64f, 1})
                               .Stretch(0, 0, 0, 0).Align(engine::TextAlign::Left).BestFit().text();
    b.Image("Coin", bonus, ArtNames::kIconGold).Anchor({0.7f, 0.5f}).Size(70, 70).Raycast(false);
    panel->txtTowerGoldBonus = b.Label("TxtTowerGoldBonus", bonus, "0", 54).Anchor({0.76f, 0}, {1, 1})
                                   .Stretch(0, 0, 0, 0).Align(engine::TextAlign::Left).BestFit().TextColor(kPanelGold)
                                   .text();
    panel->rewardBonus = bonus.go();
    Node noBonus = b.Group("RewardNoBonus", box).Anchor({0, 0.5f}, {1, 1}).Stretch(50, 0, 50, 10);
    b.Label("Caption", noBonus, "LEVEL REWARD", 54).BestFit();
    panel->rewardNoBonus = noBonus.go();
    Node total = b.Group("Total", box).Anchor({0, 0}, {1, 0.5f}).Stretch(50, 12, 50, 0);
    b.Image("Coin", total, ArtNames::kIconGold).Anchor({0.5f, 0.5f}).Pos(-110, 0).Size(80, 80).Raycast(false);
    panel->txtRewardGoldTotal = b.Label("TxtRewardGoldTotal", total, "100", 72).Anchor({0.5f, 0.5f}).Pos(70, 0)
                                    .Size(260, 90).Align(engine::TextAlign::Left).TextColor(kPanelGold).text();

    // The multiplier strip and its arrow, which sweeps along the strip's own x axis.
    Node strip = b.Image("Multiplier", body, ArtNames::kMultiplierBar).Anchor({0.5f, 0}).Pos(0, 925).Size(900, 180)
                     .Raycast(false);
    panel->arrow = b.Image("Arrow", strip, ArtNames::kMultiplierArrow).Anchor({0.5f, 0.5f}).Pos(-kSweep, 132)
                       .Size(90, 90).Raycast(false).go();

    // The multiplied claim, for a video, and the plain one under it.
    Node x2 = b.Button("BtnClaimX2", body, "", call(&WinPanel::OnClaimX2)).Sprite(ArtNames::kButtonGreen)
                  .Anchor({0.5f, 0}).Pos(0, 738).Size(700, 165);
    panel->btnClaimX2 = x2.button();
    VideoButton::Attach(x2.button());
    x2.label()->gameObject()->SetActive(false);
    panel->iconAds = b.Image("IconAds", x2, ArtNames::kIconVideo).Anchor({0, 0.5f}).Pos(95, 0).Size(110, 110)
                         .Raycast(false).go();
    panel->iconGoldClaimX2 = b.Image("IconGold", x2, ArtNames::kIconGold).Anchor({0.5f, 0.5f}).Pos(-70, 0)
                                 .Size(100, 100).Raycast(false).go();
    panel->txtGoldClaimX2 = b.Label("TxtGoldClaimX2", x2, "200", 88).Anchor({0.5f, 0.5f}).Pos(110, 0).Size(260, 120)
                                .Align(engine::TextAlign::Left).BestFit().text();

    Node plain = b.Button("BtnClaim", body, "", call(&WinPanel::OnClaim)).Sprite(ArtNames::kButtonBlue)
                     .Anchor({0.5f, 0}).Pos(0, 588).Size(520, 110);
    panel->btnClaim = plain.button();
    plain.Add<engine::UIGroup>();
    plain.label()->gameObject()->SetActive(false);
    panel->iconGoldClaim = b.Image("IconGold", plain, ArtNames::kIconGold).Anchor({0, 0.5f}).Pos(70, 0).Size(70, 70)
                               .Raycast(false).go();
    panel->txtGoldClaim = b.Label("TxtGoldClaim", plain, "Collect 100", 56).Anchor({0, 0}, {1, 1})
                              .Stretch(120, 8, 30, 8).BestFit().text();

    // Drawn last: the coins of a claim fly into this counter over everything else.
    Node home = b.Button("BtnHome", root, "", call(&WinPanel::OnHome)).Sprite(ArtNames::kButtonRound)
                    .Anchor({0, 1}).Pivot({0, 1}).Pos(30, -40).Size(130, 130);
    b.Image("Icon", home, ArtNames::kIconHome).Size(84, 84).Raycast(false);
    Node pill = b.Image("Gold", root, ArtNames::kGoldCounter).Anchor({1, 1}).Pivot({1, 1}).Pos(-30, -40)
                    .Size(360, 120).Raycast(false);
    panel->goldIcon = b.Image("IconGold", pill, ArtNames::kIconGold).Anchor({0, 0.5f}).Pos(60, 0).Size(100, 100)
                          .Raycast(false).go();
    panel->txtGold = b.Label("TxtGold", pill, "0", 60).Anchor({0, 0}, {1, 1}).Stretch(110, 0, 24, 0).text();

    root.Active(false);
    return panel;
}
