#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "game/data/ItemData.h"
#include "game/screens/ShopInterfaceRef.h"
#include "game/screens/ShopItemFrame.h"
#include "game/screens/ShopItemInterface.h"
#include "game/screens/ShopItemState.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// One card of the shop: an item's icon and price, and the one action that fits the item now:
// buy it for gold, get it for a video, wear it, or take it off.
class ShopItem : public engine::ComponentOf<ShopItem> {
public:
    engine::Handle<engine::Image> bg;
    std::vector<ShopItemFrame> frames;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Button> btnClaim;
    engine::Handle<engine::Button> btnBuy;
    engine::Handle<engine::Button> btnRemove;
    engine::Handle<engine::Button> btnEquip;
    engine::Handle<engine::Text> txtPrice;
    ShopInterfaceRef<ShopItemInterface> itemInterface;
    ShopItemState state = ShopItemState::Available;
    ItemData data;
    bool selected = false;

    const ItemData& Data() const { return data; }

    // The shop icon's name for an item: "head_{index}" for skins, "{gun|axe|none}_{index}" for
    // weapons.
    static std::string IconName(const ItemData& item);

    // Fills a card made from the card template: interface, item, icon, buttons; then refreshes it
    // and reports it built.
    void Init(engine::Component* itemInterfaceImplementer, const ItemData& item);
    void UpdateInformation();

    // The card's buttons.
    void OnChooseItem();
    void OnBuy();
    void OnClaim();
    void OnGain();
    void OnEquip();
    void OnRemove();

    void RemapReferences(const engine::CloneMap& map) override;

private:
    void WireButtons();
};
