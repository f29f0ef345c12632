// How weapons look on the hero and on the lucky wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/figure/FigureData.h"
#include "game/data/ConfigDocuments.h"
#include "game/data/ItemData.h"
#include "game/data/Utils.h"
#include "game/presentation/art/ArtLibrary.h"
#include "game/screens/LuckyWheelItem.h"
#include "game/screens/ShopItem.h"
#include "game_fixture.h"

using namespace presentation_test;

namespace {

struct WeaponLook : GameFixture {
    void SetUp() override { Boot("[]", 3); }
};

// The hero holds his weapon in front of his shirt but never over his face: for every armed
// figure, every head and every weapon it can wear, the weapon draws after the body and the arm
// behind it, and before the head, the eyes and the mouth (a two-sided axe's back blade reaches
// across the face).
TEST_F(WeaponLook, NoWeaponDrawsOverTheFace) {
    Utils* utils = Utils::Instance();
    for (WeaponType kind : {WeaponType::Gun, WeaponType::Axe}) {
        const engine::FigureData* data = utils->GetWeaponSkeletonDataAssetByType(kind);
        ASSERT_NE(data, nullptr);
        SCOPED_TRACE(data->name());
        const int weapon = data->FindSlotIndex("weapon");
        ASSERT_GE(weapon, 0);
        for (const char* behind : {"body", "arm_b"}) EXPECT_LT(data->FindSlotIndex(behind), weapon) << behind;
        for (const char* face : {"head", "eyes", "mouth"}) EXPECT_GT(data->FindSlotIndex(face), weapon) << face;
        EXPECT_GT(data->FindSlotIndex("hand_f"), weapon) << "the hand holds the grip in front";
        int heads = 0, weapons = 0;
        while (data->FindSkin(fmt::format("head/head_{}", heads))) ++heads;
        while (data->FindSkin(fmt::format("weapon/weapon_{}", weapons))) ++weapons;
        EXPECT_GE(heads, 8);
        EXPECT_GE(weapons, 6);
        // Every weapon skin puts its drawing in the weapon slot, and every head skin only in the
        // head's own slots: a part drawn elsewhere would escape the order above.
        for (int w = 0; w < weapons; ++w)
            for (int slot : data->FindSkin(fmt::format("weapon/weapon_{}", w))->Slots())
                EXPECT_EQ(slot, weapon) << "weapon " << w;
        for (int h = 0; h < heads; ++h)
            for (int slot : data->FindSkin(fmt::format("head/head_{}", h))->Slots())
                EXPECT_GT(slot, weapon) << "head " << h;
    }
}

// A weapon won on the wheel shows the shop's icon of that very weapon, of its own kind, for
// every weapon of the catalogue the game ships with; the icon is a drawing the game has.
TEST_F(WeaponLook, WheelShowsEveryWeaponOfItsOwnKind) {
    RegisterGameArt();
    std::vector<ItemData> items;
    std::string error;
    ASSERT_TRUE(ConfigDocuments::ParseItems(Utils::Instance()->itemDataStr, items, error)) << error;
    int checked = 0;
    for (const ItemData& item : items) {
        if (item.ItemType() != ItemType::Weapon || item.WeaponType() == WeaponType::None) continue;
        SCOPED_TRACE(item.itemId);
        const std::string shown = LuckyWheelItem::WeaponIconName(item.itemId);
        EXPECT_EQ(shown, ShopItem::IconName(item));
        EXPECT_EQ(shown.rfind(item.WeaponType() == WeaponType::Axe ? "axe_" : "gun_", 0), 0u);
        EXPECT_NE(ArtLibrary::Find(shown), nullptr) << shown;
        ++checked;
    }
    EXPECT_GE(checked, 12);
}

}  // namespace
