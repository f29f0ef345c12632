#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/data/ObjectData.h"
#include "game/data/WeaponType.h"
#include "game/screens/Panel.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

// The starting-weapon offer of a level that carries two base items: an axe and a gun, each with
// the HP it brings, taken for a rewarded video. The level stands frozen (time scale 0) while the
// offer is open; closing it, with or without a weapon, starts the level.
class BaseItemPanel : public engine::ComponentOf<BaseItemPanel, Panel> {
public:
    engine::Handle<engine::Text> txtQty1;
    engine::Handle<engine::Text> txtQty2;
    engine::Handle<engine::Image> icon1;
    engine::Handle<engine::Image> icon2;
    int32_t weaponIndex1 = 0;
    int32_t weaponIndex2 = 0;

    // The base items of the level being played (empty without one).
    const std::vector<ObjectData>& baseItems() const;

    // "+5" for an added amount, "x2" for anything else (a multiplier).
    static std::string QtyText(const ObjectData& item);
    // The HP after taking the item: added for AddWeapon, multiplied otherwise (wrapping).
    static int32_t HpWith(int32_t hp, const ObjectData& item);
    // How many weapon pictures a weapon kind's figure has (skins named with "weapon").
    static int32_t WeaponSkinCount(WeaponType type);

    void OnOpen() override;
    void OnClose() override;
    void OnChooseItem1();
    void OnChooseItem2();

    void RemapReferences(const engine::CloneMap& map) override;

    // The panel laid out for a portrait screen under parent (the canvas), hidden, wired.
    static BaseItemPanel* Build(engine::GameObject* parent);

private:
    void Choose(size_t entry, WeaponType type, int32_t weaponIndex);
    static void ShowOffer(const std::vector<ObjectData>& items, size_t entry, const engine::Handle<engine::Text>& qty,
                          const engine::Handle<engine::Image>& icon, const std::string& iconName);
};
