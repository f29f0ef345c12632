#pragma once

class ShopItem;

// What a shop card reports: tapped (try-on), built, changed the profile, a purchase attempt.
class ShopItemInterface {
public:
    virtual ~ShopItemInterface() = default;
    virtual void OnChooseItem(ShopItem* item) = 0;
    virtual void OnInitItem(ShopItem* item) = 0;
    virtual void OnUpdate() = 0;
    virtual void OnBuy(bool bought) = 0;
};
