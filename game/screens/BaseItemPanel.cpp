/*
 * Fills two weapon cards from the first two base items of the level and grants the chosen one
 * after a rewarded video. Opening rolls a picture index for each weapon; the same index names the
 * icon on the card and is later passed to the hero, so the card and the weapon agree. Entry 0 goes
 * with the axe and entry 1 with the gun, by position, both when the cards are filled and when a
 * choice is made. A granted choice ends in OnClose, as does a refusal, and there time runs again
 * and dragging is given back.
 */
#include "game/screens/BaseItemPanel.h"

#include "game/screens/VideoButton.h"
#include "game/screens/PanelStyle.h"

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/figure/FigureData.h"
#include "engine/time/Time.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/CombatRules.h"
#include "game/battle/GameplayController.h"
#include "game/battle/Player.h"
#include "game/data/Utils.h"
#include "game/presentation/art/ArtNames.h"
#include "game/services/AdsController.h"
#include "game/services/GameTrace.h"

using engine::GameObject;

namespace {
const char* kTraceName = "BaseItemPanel";
}  // namespace

// Each widget handle goes through the map so that a cloned panel drives its own children and not
// those of its source. A handle added to the class needs a line here as well.
void BaseItemPanel::RemapReferences(const engine::CloneMap& map) {
    map.Remap(txtQty1);
    map.Remap(txtQty2);
    map.Remap(icon1);
    map.Remap(icon2);
}

// The static empty list lets a reference be returned even without a level. Otherwise the reference
// points into the current level's data, so it should not be held across a change of level.
const std::vector<ObjectData>& BaseItemPanel::baseItems() const {
    static const std::vector<ObjectData> none;
    GameplayController* gc = GameplayController::Instance();
    return gc && gc->data ? gc->data->details.baseItems() : none;
}

std::string BaseItemPanel::QtyText(const ObjectData& item) {
    return fmt::format("{}{}", item.type == LevelObjectType::AddWeapon ? "+" : "x", item.qty);
}

// Tests the same type as QtyText, so the sign printed on the card is the operation applied: with
// 10 HP, "+5" gives 15 and "x2" gives 20.
int32_t BaseItemPanel::HpWith(int32_t hp, const ObjectData& item) {
    return item.type == LevelObjectType::AddWeapon ? CombatRules::Add(hp, item.qty) : CombatRules::Multiply(hp, item.qty);
}

// The match is a case-sensitive substring test, so "weapon" may stand anywhere in the skin's name.
// The count bounds the roll in OnOpen; a kind without a figure counts as 0.
int32_t BaseItemPanel::WeaponSkinCount(WeaponType type) {
    const engine::FigureData* data = Utils::Instance()->GetWeaponSkeletonDataAssetByType(type);
    if (!data) return 0;
    int32_t n = 0;
    for (const engine::Skin& s : data->skins())
        if (s.name().find("weapon") != std::string::npos) ++n;
    return n;
}

void BaseItemPanel::ShowOffer(const std::vector<ObjectData>& items, size_t entry,
                              const engine::Handle<engine::Text>& qty, const engine::Handle<engine::Image>& icon,
                              const std::string& iconName) {
    // An entry past the end of the list blanks the amount, while the picture depends on the icon
    // name alone.
    const bool has = entry < items.size();
    if (auto* t = qty.Get()) t->SetText(has ? QtyText(items[entry]) : std::string());
    if (auto* img = icon.Get()) {
        // A picture the shop does not have is left out rather than drawn as an empty box.
        std::string sprite = Utils::Instance()->GetShopIcon(iconName);
        img->SetSprite(sprite);
        img->gameObject()->SetActive(!sprite.empty());
    }
}

void BaseItemPanel::OnOpen() {
    Panel::OnOpen();
    GameTrace::PanelOpened(kTraceName);
    // Both rolls must come before the cards are filled, because the icon names are made from them:
    // index 3 asks for "axe_3", and a press then passes 3 to InitWeapon.
    weaponIndex1 = engine::Random::Range(0, WeaponSkinCount(WeaponType::Axe));
    weaponIndex2 = engine::Random::Range(0, WeaponSkinCount(WeaponType::Gun));
    const auto& items = baseItems();
    ShowOffer(items, 0, txtQty1, icon1, fmt::format("axe_{}", weaponIndex1));
    ShowOffer(items, 1, txtQty2, icon2, fmt::format("gun_{}", weaponIndex2));
}

void BaseItemPanel::OnClose() {
    // Read before the base class closes the panel. A repeated close still sets the time scale to
    // 1, but it neither opens dragging nor writes the trace again.
    const bool wasOpen = IsOpen();
    Panel::OnClose();
    engine::Time::SetTimeScale(1);
    if (auto* gc = GameplayController::Instance(); gc && wasOpen && gc->LevelRunning()) gc->OpenDrag("weapon offer closed");
    if (wasOpen) GameTrace::PanelClosed(kTraceName);
}

void BaseItemPanel::OnChooseItem1() { Choose(0, WeaponType::Axe, weaponIndex1); }
void BaseItemPanel::OnChooseItem2() { Choose(1, WeaponType::Gun, weaponIndex2); }

// A press changes nothing by itself; the HP and the weapon are granted in the callback given to
// VideoButton. The weapon index is copied at the press, so the callback does not depend on the
// field staying the same.
void BaseItemPanel::Choose(size_t entry, WeaponType type, int32_t weaponIndex) {
    if (entry >= baseItems().size()) return;
    // A handle instead of this: if the panel is destroyed before the callback runs, Get returns
    // null and nothing is touched.
    engine::Handle<BaseItemPanel> self(this);
    VideoButton::Offer(
        [self, entry, type, weaponIndex] {
            BaseItemPanel* p = self.Get();
            // The offer belongs to the level it was opened for: once closed, a late video pays nothing.
            if (!p || !p->IsOpen()) return;
            // The list is fetched and checked again because the level data may have changed
            // between the press and this call.
            const auto& items = p->baseItems();
            if (entry >= items.size()) return;
            if (Player* hero = GameplayController::Instance()->player.Get()) {
                // Computed from the HP the hero has now, not from the value at the press.
                hero->SetHP(HpWith(hero->HP(), items[entry]));
                hero->InitWeapon(type, weaponIndex);
            }
            // Stands outside the hero check, so the panel closes and time runs again even when
            // there is no hero to equip.
            p->OnClose();
        },
        nullptr);
}

// --- layout

namespace {
using engine::Color;
using engine::ui::Builder;
using engine::ui::Node;

// One offer: a card with the weapon, its bonus and the video mark; the whole card is the button.
void Offer(Builder& b, GameObject* parent, const std::string& name, float x, const char* sprite,
           std::function<void()> onChoose, engine::Handle<engine::Text>* qty, engine::Handle<engine::Image>* icon) {
    Node card = b.Button(name, parent, "", std::move(onChoose)).Sprite(ArtNames::kCardAvailable)
                    .Anchor({0.5f, 0.5f}).Pos(x, -40).Size(400, 500);
    // The button's own label is hidden, as the card's texts are separate children. The pictures on
    // the card have raycasts off so that a touch on them reaches the button.
    card.label()->gameObject()->SetActive(false);
    VideoButton::Attach(card.button());
    b.Image("Glow", card, ArtNames::kGlow).Anchor({0.5f, 1}).Pos(0, -150).Size(300, 300).Raycast(false)
        .Color({1, 0.95f, 0.7f, 0.7f});
    *icon = b.Image("Icon", card, "").Anchor({0.5f, 1}).Pos(0, -145).Size(210, 210).Raycast(false).image();
    *qty = b.Label("TxtQty", card, "+0", 100).Anchor({0.5f, 0}).Pos(0, 190).Size(360, 110).BestFit()
               .TextColor(kPanelGold).text();
    Node take = b.Image("Take", card, sprite).Anchor({0.5f, 0}).Pos(0, 75).Size(330, 100).Raycast(false);
    b.Image("IconAds", take, ArtNames::kIconVideo).Anchor({0, 0.5f}).Pos(55, 0).Size(70, 70).Raycast(false);
    b.Label("Text", take, "TAKE", 56).Anchor({0, 0}, {1, 1}).Stretch(95, 6, 20, 6).BestFit();
}
}  // namespace

BaseItemPanel* BaseItemPanel::Build(GameObject* parent) {
    Builder b = PanelBuilder();
    Node root = PanelRoot(b, "BaseItemPanel", parent);
    auto* panel = root.Add<BaseItemPanel>();
    engine::Handle<BaseItemPanel> self(panel);

    Node box = b.Image("Box", root, ArtNames::kPanel).Anchor({0.5f, 0.5f}).Pos(0, 120).Size(960, 900);
    PanelTitle(b, box, "PICK A WEAPON", 0, {800, 200}, 90, 50, 55);
    b.Label("Hint", box, "Start the level stronger", 50).Anchor({0.5f, 1}).Pos(0, -150).Size(800, 70).BestFit()
        .TextColor(Color::Hex(0x5a3d1e)).TextOutline(0);

    // The cards are 400 wide and their positions 430 apart, which leaves a gap of 30. The
    // addresses of the panel's handles are passed so that Offer can fill in the text and icon that
    // ShowOffer changes later.
    Offer(b, box, "BtnItem1", -215, ArtNames::kButtonOrange, [self] {
        if (BaseItemPanel* p = self.Get()) p->OnChooseItem1();
    }, &panel->txtQty1, &panel->icon1);
    Offer(b, box, "BtnItem2", 215, ArtNames::kButtonBlue, [self] {
        if (BaseItemPanel* p = self.Get()) p->OnChooseItem2();
    }, &panel->txtQty2, &panel->icon2);

    b.Button("BtnClose", root, "NO, THANKS", [self] {
         if (BaseItemPanel* p = self.Get()) p->OnClose();
     })
        .Sprite(ArtNames::kButtonPurple).Anchor({0.5f, 0.5f}).Pos(0, -440).Size(520, 130).Font(60);

    root.Active(false);
    return panel;
}
