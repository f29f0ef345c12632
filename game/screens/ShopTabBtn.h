#pragma once
#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "game/data/ItemType.h"
#include "game/screens/ShopInterfaceRef.h"
#include "game/screens/ShopTabBtnInterface.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// One tab of the shop: a category of items. Drawn selected (sprite 0, black name) or not
// (sprite 1, white name).
class ShopTabBtn : public engine::ComponentOf<ShopTabBtn> {
public:
    engine::Handle<engine::Image> bgTab;
    std::array<std::string, 2> bgTabSprites;
    ShopInterfaceRef<ShopTabBtnInterface> tabInterface;
    engine::Handle<engine::Text> txtTabName;
    ItemType category = ItemType::Weapon;

    // The tab's button: hands the tab to its interface.
    void OnClick();
    void SetSelected(bool selected);

    void RemapReferences(const engine::CloneMap& map) override;
};
