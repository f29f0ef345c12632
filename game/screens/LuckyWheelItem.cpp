/*
 * Turns a reward into what one wheel slot shows: Init keeps its own copy of the reward, then picks
 * the icon and the amount text by its type. Both widgets are optional, so a slot without them
 * still holds its reward.
 */
#include "game/screens/LuckyWheelItem.h"

#include <fmt/format.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/ItemData.h"
#include "game/data/Utils.h"
#include "game/screens/ShopItem.h"

engine::GameObject* LuckyWheelItem::IconGold() const {
    // Falls back to the slot itself when the icon is gone, so the coins still have a starting
    // point.
    if (auto* img = icon.Get()) return img->gameObject();
    return gameObject();
}

std::string LuckyWheelItem::WeaponIconName(const std::string& itemId) {
    ItemData item = ItemData::GetItem(itemId);
    return fmt::format("{}_{}", item.WeaponType() == WeaponType::Axe ? "axe" : "gun", item.Index());
}

void LuckyWheelItem::Init(const LuckyWheelReward& slotReward) {
    reward = slotReward;
    auto* img = icon.Get();
    auto* qty = txtQty.Get();
    switch (reward.type) {
        case LuckyWheelRewardType::Weapon:
            if (qty) qty->SetText("x1");
            if (img) img->SetSprite(Utils::Instance()->GetShopIcon(WeaponIconName(reward.value)));
            break;
        case LuckyWheelRewardType::Coin:
            if (img) img->SetSprite(Utils::Instance()->iconGold);
            if (qty) qty->SetText(reward.value);
            break;
        default:
            // Any other slot grants the item its value names: show that item rather than whatever
            // the slot showed before the shuffle.
            if (qty) qty->SetText("x1");
            if (img) img->SetSprite(Utils::Instance()->GetShopIcon(ShopItem::IconName(ItemData::GetItem(reward.value))));
            break;
    }
    // Runs after the switch has set the sprite, since the native size depends on the sprite shown.
    if (img) img->SetNativeSize();
}

void LuckyWheelItem::RemapReferences(const engine::CloneMap& map) {
    map.Remap(icon);
    map.Remap(txtQty);
}
