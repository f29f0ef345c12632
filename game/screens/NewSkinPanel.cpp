/*
 * Offers one unowned skin and grants it after a video. OnOpen takes the list from Candidates,
 * draws one entry into id and dresses the figure in it; OnClaim later grants that same id, so the
 * skin shown is the skin given. After the grant the menu's hero and an open win panel are
 * refreshed before the panel closes itself. OnOpen may close the panel again straight away, so a
 * caller cannot count on it being open afterwards.
 */
#include "game/screens/NewSkinPanel.h"

#include "game/screens/VideoButton.h"
#include "game/screens/PanelStyle.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/figure/UIFigure.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/ItemType.h"
#include "game/data/Utils.h"
#include "game/presentation/art/ArtNames.h"
#include "game/profile/DataController.h"
#include "game/screens/UIController.h"
#include "game/screens/WinPanel.h"
#include "game/services/AdsController.h"
#include "game/services/GameTrace.h"

using engine::GameObject;

namespace {
const char* kTraceName = "NewSkinPanel";
}  // namespace

void NewSkinPanel::RemapReferences(const engine::CloneMap& map) { map.Remap(skeCharacter); }

std::vector<std::string> NewSkinPanel::Candidates() {
    std::vector<std::string> out;
    for (const ItemData& item : Utils::Instance()->GetItemDataByCategory(ItemType::Skin)) out.push_back(item.itemId);
    // Owned ids that are not skins are simply not found, and the end test keeps erase from being
    // called on the end iterator. Skins 101, 102 and 103 with 102 owned leave 101 and 103.
    for (const std::string& owned : DataController::Instance()->data.items) {
        auto it = std::find(out.begin(), out.end(), owned);
        if (it != out.end()) out.erase(it);
    }
    return out;
}

void NewSkinPanel::OnOpen() {
    Panel::OnOpen();
    GameTrace::PanelOpened(kTraceName);
    std::vector<std::string> candidates = Candidates();
    if (candidates.empty()) {
        // The panel is already shown and traced as opened here, so OnClose finds it open and
        // traces the matching close.
        OnClose();
        return;
    }
    id = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    Utils::Instance()->GenerateCharacter(skeCharacter.Get(), "100", id, "idle");
}

void NewSkinPanel::OnClose() {
    // Read before the base class hides the panel; afterwards IsOpen is false and the close would
    // go untraced.
    const bool wasOpen = IsOpen();
    Panel::OnClose();
    if (wasOpen) GameTrace::PanelClosed(kTraceName);
}

void NewSkinPanel::OnClaim() {
    engine::Handle<NewSkinPanel> self(this);
    VideoButton::Offer(
        [self] {
            NewSkinPanel* p = self.Get();
            // The video may outlast the panel: if it was destroyed or closed meanwhile, or no skin
            // was drawn, nothing is granted.
            if (!p || !p->IsOpen() || p->id.empty()) return;
            DataController* dc = DataController::Instance();
            // The catalogue may list an id twice; the owned list keeps it once.
            if (!dc->HasItem(p->id)) dc->data.items.push_back(p->id);
            dc->EquipItem(p->id);
            // The menu's hero wears it too when the player gets back there, and the win panel's
            // hero underneath at once.
            UIController* ui = UIController::Instance();
            ui->OnUpdateCharacter();
            if (Panel* win = ui->winPanel.Get(); win && win->IsOpen())
                if (auto* w = win->gameObject()->GetComponent<WinPanel>()) w->DressHero();
            p->OnClose();
        },
        nullptr);
}

// --- layout

namespace {
using engine::Color;
using engine::ui::Builder;
using engine::ui::Node;
}  // namespace

NewSkinPanel* NewSkinPanel::Build(GameObject* parent) {
    Builder b = PanelBuilder();
    Node root = PanelRoot(b, "NewSkinPanel", parent);
    auto* panel = root.Add<NewSkinPanel>();
    engine::Handle<NewSkinPanel> self(panel);

    Node box = b.Image("Box", root, ArtNames::kPanel).Anchor({0.5f, 0.5f}).Pos(0, 160).Size(900, 1080);
    PanelTitle(b, box, "NEW SKIN!", 0, {800, 200}, 96, 50, 55);
    b.Button("BtnClose", box, "", [self] {
         if (NewSkinPanel* p = self.Get()) p->OnClose();
     })
        .Sprite(ArtNames::kIconClose).Anchor({1, 1}).Size(110, 110).Pos(-80, -170);

    b.Image("Glow", box, ArtNames::kGlow).Anchor({0.5f, 0.5f}).Pos(0, 20).Size(680, 680).Raycast(false)
        .Color({1, 0.95f, 0.7f, 0.8f});
    Node hero = b.Group("Character", box).Anchor({0.5f, 0.5f}).Pos(0, -250).Size(560, 600);
    auto* fig = hero.Add<engine::UIFigure>();
    fig->unitScale = 190;
    panel->skeCharacter = fig;

    Node claim = b.Button("BtnClaim", box, "", [self] {
                      if (NewSkinPanel* p = self.Get()) p->OnClaim();
                  })
                     .Sprite(ArtNames::kButtonGreen).Anchor({0.5f, 0}).Pos(0, 130).Size(640, 170);
    // The icon and the text added below take the place of the button's own label.
    claim.label()->gameObject()->SetActive(false);
    b.Image("IconAds", claim, ArtNames::kIconVideo).Anchor({0, 0.5f}).Pos(100, 0).Size(110, 110).Raycast(false);
    VideoButton::Attach(claim.button());
    b.Label("Text", claim, "GET IT", 84).Anchor({0, 0}, {1, 1}).Stretch(170, 10, 40, 10).BestFit();

    // Stays hidden until Panel::OnOpen activates it.
    root.Active(false);
    return panel;
}
