#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/data/ItemType.h"
#include "game/screens/ShopInterfaceRef.h"
#include "game/screens/ShopPageInterface.h"

class ShopItem;

// One page of up to six shop cards. Pages slide sideways: left (-kSlideDistance), centre (0)
// and right (+kSlideDistance) of the drag area; each finished slide is reported.
class ShopPage : public engine::ComponentOf<ShopPage> {
public:
    static constexpr float kSlideDistance = 1080;

    std::vector<engine::Handle<ShopItem>> items;
    ShopInterfaceRef<ShopPageInterface> pageInterface;
    ItemType category = ItemType::Weapon;

    void Init(engine::Component* pageInterfaceImplementer, ItemType pageCategory);
    void OnMoveLeft(float duration);
    void OnMoveRight(float duration);
    void OnMoveCenter(float duration);
    void OnChangePage();

    void RemapReferences(const engine::CloneMap& map) override;

private:
    // A new slide replaces one still running, so the last slide asked for always decides where
    // the page ends; a slide of no duration places the page at once.
    void Slide(float x, float duration);
    engine::Tween slide_;
};
