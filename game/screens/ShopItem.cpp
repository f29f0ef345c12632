/*
 * Fills one shop card, decides which of its buttons show, and carries out what they do. Init
 * stores the item and its listener, wires the buttons, refreshes the card and then reports it.
 * UpdateInformation works out state and buttons anew from the profile and the selected flag. The
 * actions change the profile first and then report through the interface, leaving the refresh to
 * the listener, since one change can affect several cards.
 */
#include "game/screens/ShopItem.h"

#include "game/screens/VideoButton.h"

#include <fmt/format.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/Utils.h"
#include "game/profile/DataController.h"
#include "game/services/AdsController.h"

namespace {
void Show(const engine::Handle<engine::Button>& b, bool on) {
    if (auto* p = b.Get()) p->gameObject()->SetActive(on);
}
bool Shown(const engine::Handle<engine::Button>& b) { return b && b->gameObject()->activeSelf(); }
}  // namespace

std::string ShopItem::IconName(const ItemData& item) {
    std::string kind = "head";
    if (item.ItemType() != ItemType::Skin) {
        switch (item.WeaponType()) {
            case WeaponType::Gun: kind = "gun"; break;
            case WeaponType::Axe: kind = "axe"; break;
            default: kind = "none"; break;
        }
    }
    // A gun with index 3 gives "gun_3", a skin with index 3 gives "head_3".
    return fmt::format("{}_{}", kind, item.Index());
}

void ShopItem::Init(engine::Component* itemInterfaceImplementer, const ItemData& item) {
    itemInterface = itemInterfaceImplementer;
    data = item;
    if (auto* img = icon.Get()) img->SetSprite(Utils::Instance()->GetShopIcon(IconName(item)));
    WireButtons();
    UpdateInformation();
    // The report comes last, so the listener receives a card that is already filled and wired.
    if (ShopItemInterface* i = itemInterface.Get()) i->OnInitItem(this);
}

void ShopItem::WireButtons() {
    // A copied card carries the template's listeners, which point at the template: start afresh.
    engine::Handle<ShopItem> self(this);
    auto wire = [](engine::Button* b, std::function<void()> f) {
        if (!b) return;
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(f));
    };
    wire(GetComponent<engine::Button>(), [self] { if (auto* c = self.Get()) c->OnChooseItem(); });
    wire(btnBuy.Get(), [self] { if (auto* c = self.Get()) c->OnBuy(); });
    wire(btnClaim.Get(), [self] { if (auto* c = self.Get()) c->OnClaim(); });
    wire(btnEquip.Get(), [self] { if (auto* c = self.Get()) c->OnEquip(); });
    wire(btnRemove.Get(), [self] { if (auto* c = self.Get()) c->OnRemove(); });
}

void ShopItem::UpdateInformation() {
    DataController* dc = DataController::Instance();
    // Being worn outranks being tried on: a selected card whose item is equipped shows the
    // Equipped frame.
    if (dc->EquippedItem(data.ItemType(), data.itemId)) state = ShopItemState::Equipped;
    else state = selected ? ShopItemState::Try : ShopItemState::Available;
    const auto frame = static_cast<size_t>(state);
    // The state's number is the position in frames, so the list must follow the order Available,
    // Try, Equipped. A list that is too short leaves the background as it was.
    if (auto* img = bg.Get(); img && frame < frames.size()) img->SetSprite(frames[frame].sprite);

    const bool owned = dc->HasItem(data.itemId);
    // Buy and claim exclude each other through the cost type, and both disappear once the item is
    // owned.
    Show(btnBuy, !owned && data.costType == CostType::Gold);
    if (auto* t = txtPrice.Get()) t->SetText(fmt::format("{}", data.value));
    Show(btnClaim, !owned && data.costType == CostType::Video);
    Show(btnRemove, state == ShopItemState::Equipped);
    Show(btnEquip, owned && state != ShopItemState::Equipped);

    // A worn default item that is also on sale shows two actions: take-off goes above the other.
    if (auto* b = btnRemove.Get())
        if (auto* rt = b->GetComponent<engine::RectTransform>()) {
            // This reads the visibility set by the Show calls above and so has to follow them.
            const bool stacked = Shown(btnBuy) || Shown(btnClaim);
            rt->SetAnchoredPosition({rt->anchoredPosition().x, stacked ? 160.0f : 60.0f});
        }
}

void ShopItem::OnChooseItem() {
    // The listener goes first because it clears the flag on the card chosen before, which may be
    // this same card. Setting the flag afterwards keeps a card tapped twice selected.
    if (ShopItemInterface* i = itemInterface.Get()) i->OnChooseItem(this);
    selected = true;
    UpdateInformation();
}

void ShopItem::OnBuy() {
    DataController* dc = DataController::Instance();
    // A second press in the frame of the purchase must not charge twice.
    if (dc->HasItem(data.itemId)) return;
    // Gold equal to the price is enough. A refusal is reported and leaves the profile untouched.
    if (dc->Gold() < data.value) {
        if (ShopItemInterface* i = itemInterface.Get()) i->OnBuy(false);
        return;
    }
    // The gold is taken before either report, so a listener that reads the balance sees the new
    // one.
    dc->SetGold(dc->Gold() - data.value);
    if (ShopItemInterface* i = itemInterface.Get()) i->OnBuy(true);
    OnGain();
}

void ShopItem::OnClaim() {
    engine::Handle<ShopItem> self(this);
    // The item is granted in the callback, not here. By then the card may be gone, in which case
    // the handle stops the call.
    VideoButton::Offer([self] { if (auto* c = self.Get()) c->OnGain(); }, nullptr);
}

// Buying and claiming both end here, so an item is granted in the same way whether paid for in
// gold or by video.
void ShopItem::OnGain() {
    DataController::Instance()->GainItem(data.itemId, true);
    if (ShopItemInterface* i = itemInterface.Get()) i->OnUpdate();
}

void ShopItem::OnEquip() {
    DataController::Instance()->EquipItem(data.itemId);
    if (ShopItemInterface* i = itemInterface.Get()) i->OnUpdate();
}

void ShopItem::OnRemove() {
    DataController::Instance()->UnequipItem(data.itemId);
    if (ShopItemInterface* i = itemInterface.Get()) i->OnUpdate();
}

// The copy's handles must lead to its own buttons and images, or refreshing it would change the
// template.
void ShopItem::RemapReferences(const engine::CloneMap& map) {
    map.Remap(bg);
    map.Remap(icon);
    map.Remap(btnClaim);
    map.Remap(btnBuy);
    map.Remap(btnRemove);
    map.Remap(btnEquip);
    map.Remap(txtPrice);
    itemInterface.Remap(map);
}
