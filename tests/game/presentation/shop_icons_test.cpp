#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/figure/Figure.h"
#include "engine/figure/FigureIcon.h"
#include "engine/render/SpriteLibrary.h"
#include "game/data/ConfigDocuments.h"
#include "game/data/ItemData.h"
#include "game/data/LuckyWheelReward.h"
#include "game/data/Utils.h"
#include "game/presentation/art/ArtLibrary.h"
#include "game/screens/LuckyWheelItem.h"
#include "game/screens/ShopItem.h"
#include "game_fixture.h"

using namespace presentation_test;

namespace {

// What a drawing is made of, whatever its place and size: each shape's colour and corner count.
struct Recorder : engine::Renderer {
    std::vector<std::string> shapes;
    engine::Vec2 ScreenSize() const override { return {1080, 1920}; }
    void BeginFrame(engine::Color) override { shapes.clear(); }
    void EndFrame() override {}
    void Add(const char* kind, size_t n, engine::Color c) {
        shapes.push_back(fmt::format("{} {} {:.3f} {:.3f} {:.3f} {:.3f}", kind, n, c.r, c.g, c.b, c.a));
    }
    void FillPolygon(std::span<const engine::Vec2> pts, engine::Color c) override { Add("fill", pts.size(), c); }
    void StrokePolyline(std::span<const engine::Vec2> pts, float, engine::Color c, bool) override {
        Add("line", pts.size(), c);
    }
    void FillCircle(engine::Vec2, float, engine::Color c) override { Add("circle", 0, c); }
    void FillRect(const engine::Rect&, engine::Color c) override { Add("rect", 4, c); }
    void FillVerticalGradient(const engine::Rect&, engine::Color c, engine::Color) override { Add("grad", 4, c); }
    void DrawText(const std::string&, engine::Vec2, const engine::TextStyle&) override {}
    engine::Vec2 MeasureText(const std::string&, const engine::TextStyle&) override { return {}; }
    void PushClip(const engine::Rect&) override {}
    void PopClip() override {}
};

// An item id: category and weapon kind, then the art index (one digit, or two from 10 on).
std::string Id(const char* prefix, int index) {
    return index < 10 ? fmt::format("{}{}", prefix, index) : fmt::format("{}{:02}", prefix, index);
}

const engine::Affine kBox = engine::SpriteLibrary::BoxFor({20, 20, 160, 160});

std::vector<std::string> DrawSprite(const std::string& name) {
    Recorder r;
    EXPECT_TRUE(engine::SpriteLibrary::Draw(name, r, kBox)) << name;
    return r.shapes;
}

std::vector<std::string> DrawPart(const engine::FigureData& data, const std::string& part) {
    Recorder r;
    EXPECT_TRUE(engine::FigureIcon::Draw(r, kBox, data, part)) << part;
    return r.shapes;
}

// The named part ("head/..." or "weapon/...") whose every attachment the figure now shows, or ""
// when it shows none. Exactly one part may match.
std::string WornPart(engine::Figure& fig, const std::string& prefix) {
    const engine::FigureData* data = fig.data();
    fig.skeleton().SetSlotsToSetupPose();
    std::vector<std::string> found;
    for (const engine::Skin& skin : data->skins()) {
        if (skin.name().rfind(prefix, 0) != 0 || skin.empty()) continue;
        bool all = true;
        for (int slot : skin.Slots()) {
            const engine::Slot& s = fig.skeleton().slots()[static_cast<size_t>(slot)];
            all = all && s.attachment && s.attachment == skin.GetAttachment(slot, s.attachmentName);
        }
        if (all) found.push_back(skin.name());
    }
    EXPECT_LE(found.size(), 1u) << prefix;
    return found.empty() ? std::string() : found.front();
}

struct ShopIcons : GameFixture {
    Utils* utils() { return Utils::Instance(); }
    engine::Figure* fig = nullptr;

    void SetUp() override {
        Boot("[]", 3);
        RegisterGameArt();
        fig = engine::GameObject::Create("Preview")->AddComponent<engine::Figure>();
    }

    // The catalogue the game ships with, and the items the wheel hands out.
    std::vector<ItemData> ShippedItems() {
        std::vector<ItemData> items;
        std::string error;
        EXPECT_TRUE(ConfigDocuments::ParseItems(utils()->itemDataStr, items, error)) << error;
        EXPECT_FALSE(items.empty());
        return items;
    }
};

// Every item sold, and the two worn by default, shows on its card the very head or weapon that
// the hero wears once it is on: the icon's index is the figure part's index, and the icon is
// that part. A head is the same part whichever weapon the hero holds.
TEST_F(ShopIcons, EveryItemShowsThePartTheHeroWears) {
    std::vector<ItemData> items = ShippedItems();
    items.push_back(ItemData::GetItem("100"));
    items.push_back(ItemData::GetItem("200"));
    int heads = 0, weapons = 0;
    for (const ItemData& item : items) {
        SCOPED_TRACE(item.itemId);
        const std::string icon = ShopItem::IconName(item);
        ASSERT_EQ(utils()->GetShopIcon(icon), icon) << "no shop icon";
        const std::vector<std::string> drawn = DrawSprite(icon);
        ASSERT_FALSE(drawn.empty());
        if (item.ItemType() == ItemType::Skin) {
            ++heads;
            for (const char* weapon : {"100", "110", "120"}) {
                utils()->GenerateCharacter(fig, weapon, item.itemId, "idle");
                const std::string part = WornPart(*fig, "head/");
                EXPECT_EQ(part, fmt::format("head/head_{}", item.Index())) << "with weapon " << weapon;
                if (!part.empty()) {
                    EXPECT_EQ(drawn, DrawPart(*fig->data(), part)) << "with weapon " << weapon;
                }
            }
        } else {
            utils()->GenerateCharacter(fig, item.itemId, "200", "idle");
            const std::string part = WornPart(*fig, "weapon/");
            if (item.WeaponType() == WeaponType::None) {
                EXPECT_EQ(part, "") << "bare hands hold no weapon";
                continue;
            }
            ++weapons;
            EXPECT_EQ(part, fmt::format("weapon/weapon_{}", item.Index()));
            if (!part.empty()) {
                EXPECT_EQ(drawn, DrawPart(*fig->data(), part));
            }
        }
    }
    EXPECT_GT(heads, 1);
    EXPECT_GT(weapons, 1);
}

// A wheel slot that grants an item shows the card of that item.
TEST_F(ShopIcons, WheelItemsShowTheirShopIcon) {
    std::vector<LuckyWheelReward> slots;
    std::string error;
    ASSERT_TRUE(ConfigDocuments::ParseLuckyWheel(utils()->luckyWheelRewardDataStr, slots, error)) << error;
    for (const LuckyWheelReward& slot : slots) {
        if (slot.type == LuckyWheelRewardType::Coin) continue;
        SCOPED_TRACE(slot.value);
        const ItemData item = ItemData::GetItem(slot.value);
        const std::string shown = slot.type == LuckyWheelRewardType::Weapon ? LuckyWheelItem::WeaponIconName(slot.value)
                                                                            : ShopItem::IconName(item);
        EXPECT_EQ(shown, ShopItem::IconName(item));
    }
}

// Parts the figures lack: a skin without a head is worn as the first head and shows it; a weapon
// without a part leaves the hands empty and shows the bare fist, not some other weapon.
TEST_F(ShopIcons, ItemsWithoutAPartShowWhatTheHeroThenWears) {
    const engine::FigureData* axe = utils()->GetWeaponSkeletonDataAssetByType(WeaponType::Axe);
    const engine::FigureData* gun = utils()->GetWeaponSkeletonDataAssetByType(WeaponType::Gun);
    ASSERT_TRUE(axe && gun);
    int head = 0;
    while (axe->FindSkin(fmt::format("head/head_{}", head))) ++head;
    int weapon = 0;
    while (gun->FindSkin(fmt::format("weapon/weapon_{}", weapon))) ++weapon;
    ASSERT_LT(head, 16);
    ASSERT_LT(weapon, 16);

    utils()->GenerateCharacter(fig, "100", Id("20", head), "idle");
    EXPECT_EQ(WornPart(*fig, "head/"), "head/head_0");
    EXPECT_EQ(DrawSprite(fmt::format("head_{}", head)), DrawPart(*axe, "head/head_0"));

    utils()->GenerateCharacter(fig, Id("11", weapon), "200", "idle");
    EXPECT_EQ(WornPart(*fig, "weapon/"), "");
    EXPECT_EQ(DrawSprite(fmt::format("gun_{}", weapon)), DrawSprite("none_0"));
    EXPECT_NE(DrawSprite("gun_0"), DrawSprite("none_0"));
}

}  // namespace
