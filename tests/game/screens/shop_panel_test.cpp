/*
 * Runs the shop inside a booted game: paging, dragging, buying, trying on, equipping, video items
 * and what closing leaves behind. BootShop replaces the fetched catalogue with a small made-up
 * one, and Open goes through the UI controller as the menu would. The catalogue therefore has to
 * be in place before the first opening, when the cards are built. Tests then press card buttons or
 * drag with the pointer, and compare the card's state, the profile and the figure in the preview.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "../presentation/game_fixture.h"
#include "engine/figure/UIFigure.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/presentation/art/ArtNames.h"
#include "game/screens/ShopContent.h"
#include "game/screens/ShopItem.h"
#include "game/screens/ShopPage.h"
#include "game/screens/ShopPanel.h"
#include "game/screens/ShopTabBtn.h"
#include "game/services/AdsController.h"

using namespace presentation_test;

namespace {

// One small level, enough to boot the game; these tests stay in the menu.
const char* kLevels =
    R"([{"level":1,"target":1,"details":{"base":10,"baseitem":"","lock":"","hiddenitem":{"item":"0_0","monsterRequire":0},"tower":[["1_1"]]}}])";

ItemData Item(const std::string& id, CostType cost, int32_t value) {
    ItemData d(id);
    d.costType = cost;
    d.value = value;
    return d;
}

// Weapons: guns 110..11(n-1) for gold, price 100 x (k+1); "111" is a video item. Skins: 201.. for gold.
std::vector<ItemData> Catalogue(int weapons, int skins) {
    std::vector<ItemData> out;
    // The middle digit turns from 1 to 2 at the tenth step, so ids keep three characters: k = 2
    // gives "112" at 300, k = 9 gives "119", k = 10 gives "120". Past 20 weapons the ids would
    // repeat.
    for (int k = 0; k < weapons; ++k)
        out.push_back(k == 1 ? Item("111", CostType::Video, 0)
                             : Item(fmt::format("1{}{}", k < 10 ? 1 : 2, k % 10), CostType::Gold, 100 * (k + 1)));
    for (int k = 0; k < skins; ++k) out.push_back(Item(fmt::format("20{}", k + 1), CostType::Gold, 50));
    return out;
}

// A card without this button counts as not showing it. Just the button's own active flag is read,
// not its parents', so a card on a page that is out of view can still report its buttons.
bool Shown(const engine::Handle<engine::Button>& b) { return b && b->gameObject()->activeSelf(); }

struct ShopTest : GameFixture {
    ShopPanel* shop = nullptr;

    // The catalogue is replaced after the half second, since the configuration fetch arrives in
    // that time and would otherwise overwrite it. May be called several times in one test; each
    // call boots anew and looks the shop up again.
    void BootShop(int weapons = 7, int skins = 3) {
        Boot(kLevels, 1);
        eng->RunFor(0.5f, kDt);  // the catalogues arrive from the configuration fetch
        Utils::Instance()->adsConfig.level = 1000000;  // no interstitial in the way
        Utils::Instance()->itemData = Catalogue(weapons, skins);
        // The controller holds the shop as a plain Panel, so the cast gives null both for a
        // missing panel and for one of another type.
        shop = dynamic_cast<ShopPanel*>(ui->shopPanel.Get());
        ASSERT_NE(shop, nullptr) << "the interface has no shop";
    }
    void Open() {
        ui->OnOpenShopPanel();
        Step();
    }
    // Searches the cards of all pages and both categories; null when the id is not on sale.
    ShopItem* Card(const std::string& id) {
        for (auto& c : shop->shopItems)
            if (c && c->Data().itemId == id) return c.Get();
        return nullptr;
    }
    // A missing page gives 12345, which matches none of the expected positions, so the comparison
    // fails instead of crashing.
    float PageX(ItemType category, int index) {
        ShopPage* p = shop->PageAt(category, index);
        return p ? p->gameObject()->localPosition().x : 12345.0f;
    }
    // Each active dot adds 1; dots beyond the number of pages may exist but stay hidden.
    int DotsShown() {
        int n = 0;
        for (auto& d : shop->pageDots) n += d->gameObject()->activeSelf();
        return n;
    }
    std::string DotSprite(int i) { return shop->pageDots[static_cast<size_t>(i)]->sprite; }
    // A drag on the drag area by the real pointer, dx screen units sideways.
    void Drag(float dx) {
        engine::GameObject* area = shop->content->gameObject();
        // The pointer works in screen units, so the area's position is first taken through the
        // canvas's view matrix.
        engine::Vec2 c = engine::Canvas::Of(area)->ViewMatrix().Apply(area->position());
        systems.input->FeedPointerDown(c);
        Step();
        // Half the way as a move and the whole way at release, with a frame after each event so
        // that they are handled one by one. Drag(-51) moves to -25.5 and lets go at -51.
        systems.input->FeedPointerMove({c.x + dx / 2, c.y});
        Step();
        systems.input->FeedPointerUp({c.x + dx, c.y});
        Step();
    }
    // Figures are compared by pointer, so a match means the preview uses that very asset.
    const engine::FigureData* FigureOf(WeaponType kind) {
        return Utils::Instance()->GetWeaponSkeletonDataAssetByType(kind);
    }
};

TEST_F(ShopTest, PagesOfSixPerCategory) {
    struct Case {
        int weapons, skins;
        // Expected number of cards on each page: 7 weapons fill one page of 6 and leave 1, while
        // 12 fill exactly two with no empty third.
        std::vector<size_t> weaponPages, skinPages;
    } cases[] = {
        {7, 3, {6, 1}, {3}},
        {12, 9, {6, 6}, {6, 3}},
        {3, 6, {3}, {6}},
    };
    for (const auto& c : cases) {
        BootShop(c.weapons, c.skins);
        Open();
        // Fatal, because the loops below dereference PageAt for each expected page.
        ASSERT_EQ(shop->PageCount(ItemType::Weapon), static_cast<int>(c.weaponPages.size())) << c.weapons;
        ASSERT_EQ(shop->PageCount(ItemType::Skin), static_cast<int>(c.skinPages.size())) << c.skins;
        for (size_t p = 0; p < c.weaponPages.size(); ++p)
            EXPECT_EQ(shop->PageAt(ItemType::Weapon, static_cast<int>(p))->items.size(), c.weaponPages[p]);
        for (size_t p = 0; p < c.skinPages.size(); ++p)
            EXPECT_EQ(shop->PageAt(ItemType::Skin, static_cast<int>(p))->items.size(), c.skinPages[p]);
        EXPECT_EQ(shop->shopItems.size(), static_cast<size_t>(c.weapons + c.skins));
        // The first card of the weapons is the catalogue's first weapon, the skins follow in order.
        EXPECT_EQ(shop->PageAt(ItemType::Weapon, 0)->items[0]->Data().itemId, "110");
        EXPECT_EQ(shop->PageAt(ItemType::Skin, 0)->items[0]->Data().itemId, "201");
        // The shop opens on the weapons, so the dots count the weapon pages whatever the number of
        // skins.
        EXPECT_EQ(DotsShown(), static_cast<int>(c.weaponPages.size()));
        EXPECT_EQ(DotSprite(0), ArtNames::kDotOn);
        if (c.weaponPages.size() > 1) {
            EXPECT_EQ(DotSprite(1), ArtNames::kDotOff);
        }
    }
}

TEST_F(ShopTest, DragOfMoreThanFiftyUnitsTurnsThePage) {
    BootShop(7, 3);
    Open();
    EXPECT_FLOAT_EQ(PageX(ItemType::Weapon, 0), 0);

    Drag(-50);
    eng->RunFor(0.5f, kDt);
    EXPECT_EQ(shop->currentPage, 0) << "50 units is not enough";
    EXPECT_FLOAT_EQ(PageX(ItemType::Weapon, 0), 0);

    Drag(-51);
    // The page number changes on release, while the pages themselves still have to slide.
    EXPECT_EQ(shop->currentPage, 1);
    eng->RunFor(shop->dragTime + 0.1f, kDt);
    // The old page leaves to the left by the slide distance as the new one comes to rest at 0.
    EXPECT_NEAR(PageX(ItemType::Weapon, 0), -ShopPage::kSlideDistance, 0.01f);
    EXPECT_NEAR(PageX(ItemType::Weapon, 1), 0, 0.01f);
    EXPECT_EQ(DotSprite(0), ArtNames::kDotOff);
    EXPECT_EQ(DotSprite(1), ArtNames::kDotOn);

    // The last page: a further drag to the left changes nothing, dots included.
    Drag(-200);
    eng->RunFor(0.5f, kDt);
    EXPECT_EQ(shop->currentPage, 1);
    EXPECT_NEAR(PageX(ItemType::Weapon, 1), 0, 0.01f);
    EXPECT_EQ(DotSprite(1), ArtNames::kDotOn);
    EXPECT_EQ(DotSprite(0), ArtNames::kDotOff);

    // To the right: back to page 0, which comes in from the left.
    Drag(51);
    EXPECT_EQ(shop->currentPage, 0);
    eng->RunFor(shop->dragTime + 0.1f, kDt);
    EXPECT_NEAR(PageX(ItemType::Weapon, 0), 0, 0.01f);
    // Going back sends page 1 out to the right, the side it will come in from next time.
    EXPECT_NEAR(PageX(ItemType::Weapon, 1), ShopPage::kSlideDistance, 0.01f);

    shop->OnPrevPage();  // page 0: nothing
    eng->RunFor(0.5f, kDt);
    EXPECT_EQ(shop->currentPage, 0);
    EXPECT_NEAR(PageX(ItemType::Weapon, 0), 0, 0.01f);
    EXPECT_EQ(DotSprite(0), ArtNames::kDotOn);
    EXPECT_EQ(DotSprite(1), ArtNames::kDotOff);
}

TEST_F(ShopTest, BuyingWithTheExactBalance) {
    BootShop(7, 3);
    Open();
    ShopItem* card = Card("112");  // price 300
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Shown(card->btnBuy));
    EXPECT_EQ(card->txtPrice->text, "300");
    EXPECT_FALSE(Shown(card->btnClaim));
    EXPECT_FALSE(Shown(card->btnEquip));
    EXPECT_FALSE(Shown(card->btnRemove));

    // Exactly the price, so the purchase must accept a balance that is equal and not just greater,
    // and leave 0.
    dc->SetGold(300);
    ASSERT_TRUE(card->btnBuy->Click());
    Step();
    EXPECT_EQ(dc->Gold(), 0);
    EXPECT_TRUE(dc->HasItem("112"));
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "112") << "a bought item is worn at once";
    // Buying also equips, so the card goes straight to showing Remove and the Equip button never
    // has to be pressed.
    EXPECT_EQ(card->state, ShopItemState::Equipped);
    EXPECT_TRUE(Shown(card->btnRemove));
    EXPECT_FALSE(Shown(card->btnBuy));
    EXPECT_FALSE(Shown(card->btnEquip));
    EXPECT_EQ(card->bg->sprite, ArtNames::kCardEquipped);
    EXPECT_EQ(shop->txtGold->text, "0");
    EXPECT_EQ(shop->skeCharacter->data(), FigureOf(WeaponType::Gun)) << "the preview holds the new gun";
    EXPECT_FALSE(shop->notEnoughMoney->activeSelf());
}

TEST_F(ShopTest, TooLittleGoldShowsTheNoticeForSevenTenthsOfRealTime) {
    BootShop(7, 3);
    Open();
    ShopItem* card = Card("113");  // price 400
    dc->SetGold(399);
    engine::Time::SetTimeScale(0);  // the notice keeps real time, also with the game frozen
    // The button still takes the click with too little gold; it is the purchase that is refused.
    ASSERT_TRUE(card->btnBuy->Click());
    EXPECT_TRUE(shop->notEnoughMoney->activeSelf());
    EXPECT_EQ(dc->Gold(), 399);
    EXPECT_FALSE(dc->HasItem("113"));
    EXPECT_TRUE(Shown(card->btnBuy));
    // 0.65 seconds is just short of the notice's 0.7, and the further 0.1 takes it to 0.75, just
    // past.
    eng->RunFor(0.65f, kDt);
    EXPECT_TRUE(shop->notEnoughMoney->activeSelf());
    eng->RunFor(0.1f, kDt);
    EXPECT_FALSE(shop->notEnoughMoney->activeSelf());
    engine::Time::SetTimeScale(1);
}

TEST_F(ShopTest, TryOnLastsUntilTheTabChanges) {
    BootShop(7, 3);
    Open();
    ShopItem* gun = Card("112");
    ShopItem* other = Card("113");
    // The card itself is a button, apart from the action buttons on it; tapping it tries the item
    // on.
    ASSERT_TRUE(gun->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(gun->state, ShopItemState::Try);
    EXPECT_EQ(gun->bg->sprite, ArtNames::kCardTry);
    EXPECT_EQ(shop->TryOnId(ItemType::Weapon), "112");
    EXPECT_EQ(shop->skeCharacter->data(), FigureOf(WeaponType::Gun));
    // "100" is the weapon worn by default, so the profile is as it was before the tap.
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "100") << "trying on buys nothing";

    // Another card takes the try-on over.
    ASSERT_TRUE(other->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(gun->state, ShopItemState::Available);
    EXPECT_EQ(other->state, ShopItemState::Try);

    // The second tab is the skins. Changing tab ends the try-on, resets the card and undresses the
    // preview.
    shop->OnClick(shop->tabBtns[1].Get());
    EXPECT_EQ(shop->currentCategory, ItemType::Skin);
    EXPECT_EQ(other->state, ShopItemState::Available);
    EXPECT_EQ(shop->TryOnId(ItemType::Weapon), "");
    EXPECT_EQ(shop->skeCharacter->data(), FigureOf(WeaponType::Axe)) << "bare hands show on the axe figure";
    EXPECT_EQ(shop->tabBtns[1]->bgTab->sprite, ArtNames::kTabOn);
    EXPECT_EQ(shop->tabBtns[0]->bgTab->sprite, ArtNames::kTabOff);
    // The three skins fit on a single page.
    EXPECT_EQ(DotsShown(), 1);

    // A worn item tapped stays at Equipped.
    dc->GainItem("201", true);
    // The item was gained behind the shop's back, so the cards are refreshed before one is tapped.
    shop->OnUpdate();
    ShopItem* worn = Card("201");
    ASSERT_TRUE(worn->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(worn->state, ShopItemState::Equipped);
}

TEST_F(ShopTest, EquipAndRemove) {
    BootShop(7, 3);
    // The flag says whether the item is also put on: "114" is merely owned, "115" is owned and
    // worn.
    dc->GainItem("114", false);
    dc->GainItem("115", true);
    Open();
    ShopItem* owned = Card("114");
    ShopItem* worn = Card("115");
    EXPECT_TRUE(Shown(owned->btnEquip));
    EXPECT_FALSE(Shown(owned->btnRemove));
    EXPECT_TRUE(Shown(worn->btnRemove));

    ASSERT_TRUE(owned->btnEquip->Click());
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "114");
    EXPECT_EQ(owned->state, ShopItemState::Equipped);
    // Only one weapon is worn at a time. The one taken off stays owned, so its card offers Equip
    // and not Buy.
    EXPECT_EQ(worn->state, ShopItemState::Available);
    EXPECT_TRUE(Shown(worn->btnEquip));

    ASSERT_TRUE(owned->btnRemove->Click());
    // Taking a weapon off falls back to the default "100"; the item itself is kept.
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "100");
    EXPECT_EQ(owned->state, ShopItemState::Available);
    EXPECT_TRUE(Shown(owned->btnEquip));
    EXPECT_EQ(shop->skeCharacter->data(), FigureOf(WeaponType::Axe));
}

TEST_F(ShopTest, ReopeningStartsOnTheFirstTabAndPage) {
    // Nine skins make two pages, so there is a second page to leave the shop on.
    BootShop(7, 9);
    Open();
    shop->OnClick(shop->tabBtns[1].Get());
    shop->OnNextPage();
    eng->RunFor(0.5f, kDt);
    ASSERT_EQ(shop->currentPage, 1);
    ASSERT_TRUE(Card("201")->GetComponent<engine::Button>()->Click());
    shop->OnClose();
    Step();
    EXPECT_FALSE(shop->IsOpen());

    Open();
    EXPECT_EQ(shop->currentCategory, ItemType::Weapon);
    EXPECT_EQ(shop->currentPage, 0);
    EXPECT_EQ(shop->currentTabBtn.Get(), shop->tabBtns[0].Get());
    EXPECT_NEAR(PageX(ItemType::Weapon, 0), 0, 0.01f);
    // This page was showing when the shop closed; now it lies out of view to the left and does not
    // cover the weapons.
    EXPECT_NEAR(PageX(ItemType::Skin, 1), -ShopPage::kSlideDistance, 0.01f);
    EXPECT_EQ(shop->TryOnId(ItemType::Skin), "");
    EXPECT_EQ(Card("201")->state, ShopItemState::Available);
    // 7 weapons and 9 skins. A second opening that built the cards again would give 32.
    EXPECT_EQ(shop->shopItems.size(), 16u) << "cards are built once";
}

struct ShopVideoTest : ShopTest {
    // Runs before the test body, so ads are already switched on when BootShop boots the game.
    ShopVideoTest() { withAds = true; }
};

TEST_F(ShopVideoTest, VideoItemIsOwnedAndWornAfterTheVideo) {
    BootShop(7, 3);
    Open();
    ShopItem* card = Card("111");
    ASSERT_TRUE(Shown(card->btnClaim));
    EXPECT_FALSE(Shown(card->btnBuy));
    // A rewarded video has to be loaded before the claim, since a claim without one gives nothing.
    ASSERT_TRUE(RunUntil([] { return AdsController::Instance()->rewarded != nullptr; }, 10)) << "no video";
    ASSERT_TRUE(card->btnClaim->Click());
    ASSERT_TRUE(RunUntil([&] { return dc->HasItem("111"); }, 10));
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "111");
    EXPECT_FALSE(Shown(card->btnClaim));
    EXPECT_TRUE(Shown(card->btnRemove));
    EXPECT_EQ(dc->Gold(), 0);
}

TEST_F(ShopTest, VideoItemWithoutVideoChangesNothing) {
    BootShop(7, 3);
    Open();
    ShopItem* card = Card("111");
    // Ads are not switched on here. The click is taken all the same, and after a second the item
    // is still unowned and can still be claimed.
    ASSERT_TRUE(card->btnClaim->Click());
    eng->RunFor(1, kDt);
    EXPECT_FALSE(dc->HasItem("111"));
    EXPECT_TRUE(Shown(card->btnClaim));
}

TEST_F(ShopTest, ClosingDressesTheMenuFigureAgain) {
    BootShop(7, 3);
    Open();
    dc->SetGold(300);
    Card("112")->OnBuy();
    shop->OnClose();
    // Checked without stepping a frame, so the menu's figure has to be dressed within OnClose
    // itself.
    EXPECT_EQ(ui->skeCharacter->data(), FigureOf(WeaponType::Gun)) << "the menu hero holds the bought gun";
}

}  // namespace

namespace {

TEST_F(ShopTest, WornDefaultItemOnSaleShowsBothActionsApart) {
    BootShop(3, 1);
    // Added before the first opening, because cards are built then and not again later.
    Utils::Instance()->itemData.insert(Utils::Instance()->itemData.begin(), Item("100", CostType::Gold, 10));
    Open();
    ShopItem* fists = Card("100");
    ASSERT_NE(fists, nullptr);
    EXPECT_EQ(fists->state, ShopItemState::Equipped) << "nothing else is worn";
    // The default weapon is worn without having been bought, so this card shows Buy and Remove
    // together, which other cards here do not.
    EXPECT_TRUE(Shown(fists->btnBuy));
    EXPECT_TRUE(Shown(fists->btnRemove));
    EXPECT_FALSE(Shown(fists->btnEquip));
    const float buyY = fists->btnBuy->GetComponent<engine::RectTransform>()->anchoredPosition().y;
    const float removeY = fists->btnRemove->GetComponent<engine::RectTransform>()->anchoredPosition().y;
    // Remove has the larger y; their positions must be at least 92 units apart.
    EXPECT_GE(removeY - buyY, 92.0f) << "the two buttons must not overlap";
}

TEST(ShopItemIcon, NamesFollowTheItemId) {
    struct Case {
        const char* id;
        // In these rows the first two digits choose the word and the rest is read as a number:
        // "1207" splits into 12 and 07 and gives "axe_7", "2012" splits into 20 and 12 and gives
        // "head_12".
        const char* icon;
    } cases[] = {{"100", "none_0"}, {"113", "gun_3"}, {"1207", "axe_7"}, {"205", "head_5"}, {"2012", "head_12"}};
    for (auto c : cases) EXPECT_EQ(ShopItem::IconName(ItemData(c.id)), c.icon) << c.id;
}

}  // namespace
