/*
 * Builds the menu's punch button with its labels, hint and burst, and runs the purchase behind it.
 * Build creates the widgets and stores them in the controller's fields; the controller's methods
 * then work through those fields and skip a widget that is gone. A press goes to OnUpgradePunch,
 * which checks level and gold, charges, plays the burst and ends in OnPunchLevelChange to redraw
 * the labels. The level and price helpers pass the stored level through Effective, so a damaged
 * level cannot index outside the price table.
 */
#include "game/screens/PunchUpgrade.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/figure/FigureLibrary.h"
#include "engine/figure/UIFigure.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/Utils.h"
#include "game/foundation/Language.h"
#include "game/foundation/Tools.h"
#include "game/presentation/SoundController.h"
#include "game/profile/DataController.h"
#include "game/screens/UIController.h"
#include "game/services/ServicesController.h"

namespace PunchUpgrade {

// Only the returned copy is limited: a stored -3 reads as 0 and a stored 12 as 9, while the
// profile keeps its number until the next purchase.
int32_t Effective(int32_t punchLevel) { return std::clamp(punchLevel, 0, kMaxLevel); }

std::string LevelLabel(int32_t punchLevel) { return fmt::format("LV.{0}", Effective(punchLevel) + 1); }

// The price table is indexed by the level being left, so level 0 reads entry 0 for the step to 1.
// The callers here rule out kMaxLevel first, as no step follows it.
int32_t NextCost(int32_t punchLevel) {
    return Utils::Instance()->punchUpgradeCost[static_cast<size_t>(Effective(punchLevel))];
}

std::string CostLabel(int32_t punchLevel) {
    if (Effective(punchLevel) >= kMaxLevel) return "MAXED";
    int32_t cost = NextCost(punchLevel);
    return cost != 0 ? fmt::format("{0}", cost) : "FREE";
}

bool CanUpgrade(int32_t punchLevel, int32_t gold) {
    // The level is tested first, so at the top no price is looked up, however much gold there is.
    return Effective(punchLevel) < kMaxLevel && gold >= NextCost(punchLevel);
}

void Build(engine::GameObject* parent, UIController* ui) {
    using engine::Color;
    engine::ui::Builder b;
    // The press handler can outlive the controller, so it holds a handle and does nothing once the
    // controller is gone.
    engine::Handle<UIController> self(ui);
    engine::ui::Node btn = b.Button("PunchUpgrade", parent, "", [self] {
                                if (auto* u = self.Get()) u->OnUpgradePunch();
                            })
                               .Anchor({0, kPlayAnchor}).Pivot({0, 0}).Size(300, 296).Pos(60, 188)
                               .Color(Color::Hex(0xf77f00)).Radius(40).Sprite("button_orange");
    b.Image("Icon", btn, "icon_punch").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Size(120, 120).Pos(0, -18).Raycast(false);
    // "LV.1" here and "FREE" below are only starting texts; OnPunchLevelChange puts in the
    // profile's values.
    engine::ui::Node level = b.Label("Level", btn, "LV.1", 60).Anchor({0.5f, 0.5f}).Size(280, 80).Pos(0, -20);
    engine::ui::Node costBg = b.Image("CostBg", btn).Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size(240, 74).Pos(0, 26)
                                  .Color(Color::Hex(0x000000, 0.35f)).Radius(37);
    costBg.Raycast(false);
    engine::ui::Node cost = b.Label("Cost", costBg, "FREE", 46).Stretch(8, 4, 8, 4).BestFit();

    // What the punch is for, in one line under the button, just above PLAY.
    engine::ui::Node what =
        b.Label("TxtPunchWhat", parent, Language::TextOr("PUNCH_WHAT", "Punch: fewer taps break a tower in the boss duel"), 44)
            .Anchor({0, kPlayAnchor}).Pivot({0, 0}).Size(1000, 64).Pos(40, 112).Align(engine::TextAlign::Left).BestFit();

    // The burst each upgrade plays over the fist; at rest the figure shows nothing. It runs on real
    // time so that it plays whatever the game clock is doing behind the menu.
    engine::ui::Node fx = b.Group("UpgradeFx", btn).Anchor({0.5f, 1}).Size(300, 300).Pos(0, -18);
    auto* fxFigure = fx.Add<engine::UIFigure>();
    fxFigure->unitScale = 150;
    fxFigure->unscaledTime = true;
    // Without the figure data the component still exists and is still handed to ui, just with
    // nothing loaded.
    if (const engine::FigureData* d = engine::FigureLibrary::Get("upgrade")) {
        fxFigure->SetData(d);
        fxFigure->startAnimation = "idle";
        fxFigure->Initialize(true);
    }

    // The hint: a bouncing arrow and a word beside the button, in the open space between it and
    // the hero (above it stands the challenge button, whose label it would cover).
    engine::ui::Node hint = b.Group("PunchTutorial", parent).Anchor({0, kPlayAnchor}).Pivot({0, 0}).Size(400, 200).Pos(370, 248);
    engine::ui::Node arrow = b.Label("Arrow", hint, "\u25C0", 90).Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size(110, 120)
                                 .TextColor(Color::Hex(0xffd166));
    b.Label("Text", hint, "UPGRADE!", 58).Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size(300, 80).Pos(100, 0)
        .TextColor(Color::Hex(0xffd166));
    // The arrow swings 24 units to the left and back, 0.45 seconds each way, without end.
    engine::Tweens::LocalMove(arrow, arrow.go()->localPosition() + engine::Vec2{-24, 0}, 0.45f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
    // The hint stays hidden until OnCheckPunchTutorial shows it.
    hint.Active(false);

    // A null ui still gives the full layout, with nothing wired to a controller.
    if (ui) {
        ui->btnPunchUpgrade = btn.button();
        ui->txtPunchLevel = level.text();
        ui->txtPunchCost = cost.text();
        ui->punchTutorial = hint.go();
        ui->txtPunchWhat = what.go();
        ui->skePunchUpgradeEffect = fxFigure;
    }
}

}  // namespace PunchUpgrade

void UIController::OnPunchLevelChange() {
    DataController* profile = DataController::Instance();
    const int32_t p = profile->data.punchLevel;
    if (auto* t = txtPunchLevel.Get()) t->SetText(PunchUpgrade::LevelLabel(p));
    if (auto* t = txtPunchCost.Get()) t->SetText(PunchUpgrade::CostLabel(p));
    // The button depends on gold as well as level, so this method has to run again after either
    // one changes.
    if (auto* b = btnPunchUpgrade.Get()) b->interactable = PunchUpgrade::CanUpgrade(p, profile->Gold());
}

void UIController::OnUpgradePunch() {
    DataController* profile = DataController::Instance();
    PlayerData& d = profile->data;
    // A press can still arrive on a button that was just made non-interactable.
    if (!PunchUpgrade::CanUpgrade(d.punchLevel, profile->Gold())) return;
    // The price is read before the level goes up; read afterwards, it would be that of the
    // following step.
    const int32_t cost = PunchUpgrade::NextCost(d.punchLevel);
    // Effective comes before the addition, so a stored -2 becomes 1 and not -1.
    d.punchLevel = PunchUpgrade::Effective(d.punchLevel) + 1;
    profile->SetGold(profile->Gold() - cost);
    // Buying an upgrade also counts as having had the tutorial, so the hint will not appear later.
    d.punchTutorial = true;
    if (auto* fx = skePunchUpgradeEffect.Get()) Corvane::Tools::Tools::SetAnim(fx, "upgrade", false);
    SoundController::Instance()->PlaySound("sfx_x2power");
    // This runs after both level and gold are written, because the labels and the button are
    // worked out from them.
    OnPunchLevelChange();
    if (auto* hint = punchTutorial.Get(); hint && hint->activeSelf()) hint->SetActive(false);
    ServicesController::Instance()->TrackEvent("upgrade", "level", d.punchLevel);
}

void UIController::OnCheckPunchTutorial() {
    PlayerData& d = DataController::Instance()->data;
    // The hint needs a level strictly above the threshold: with a threshold of 3 it first appears
    // at level 4.
    if (d.level <= Utils::Instance()->levelUpgradeTutorial || d.punchTutorial) return;
    // The flag is set on showing, not on buying, so the hint is offered once per profile.
    d.punchTutorial = true;
    if (auto* hint = punchTutorial.Get()) hint->SetActive(true);
}
