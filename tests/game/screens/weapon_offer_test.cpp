/*
 * Plays the start of levels that offer two weapons and checks the offer panel: what it shows, that
 * game time stands still behind it, and what taking or refusing a weapon does. Each test boots the
 * panels with a level string, then OpenOffer builds the level and waits for the panel. From there
 * the time scale is 0 until the offer closes. A weapon paid for with a video changes the hero's HP
 * and weapon but not the profile, while closing the panel leaves the hero as he was.
 */
#include "engine/time/Time.h"
#include "game/battle/BattleFx.h"
#include "engine/ui/Image.h"
#include "win_lose_fixture.h"

using namespace screens_test;

namespace {

struct WeaponOfferTest : EndPanelFixture {
    // Builds the profile's level and waits for the offer (the level then stands frozen).
    void OpenOffer() {
        // Needs a prior BootPanels call, whose level list decides which two weapons are offered.
        gc->GenerateLevel(PlayMode::Normal);
        ASSERT_TRUE(RunUntil([&] { return offer->IsOpen(); }, 30)) << "the offer never opened";
    }
    Player* Hero() { return gc->player.Get(); }
    // Joins the owned items into one string so that two moments can be compared at once; a change
    // of order counts as a difference.
    std::string Owned() {
        std::string s;
        for (auto& i : dc->data.items) s += i + ",";
        return s;
    }
};

}  // namespace

TEST_F(WeaponOfferTest, OfferShowsBothBonusesAndFreezesTheLevel) {
    // The number after each underscore is the amount: 51_5 adds 5 and is shown as "+5", 52_2
    // multiplies by 2 and is shown as "x2".
    BootPanels(SimpleLevels(4, "51_5,52_2"), 2);
    OpenOffer();
    EXPECT_EQ(offer->txtQty1->text, "+5");
    EXPECT_EQ(offer->txtQty2->text, "x2");
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(gc->CanDragPlayer());
    const int axes = BaseItemPanel::WeaponSkinCount(WeaponType::Axe);
    const int guns = BaseItemPanel::WeaponSkinCount(WeaponType::Gun);
    // With a single skin the index could only be 0, and the range checks below would prove little.
    ASSERT_GT(axes, 1);
    ASSERT_GT(guns, 1);
    EXPECT_GE(offer->weaponIndex1, 0);
    EXPECT_LT(offer->weaponIndex1, axes);
    EXPECT_GE(offer->weaponIndex2, 0);
    EXPECT_LT(offer->weaponIndex2, guns);

    // Frozen: game-time waits stand still however long the player looks at the offer.
    bool fired = false;
    engine::Tweens::DelayedCall(0.5f, [&] { fired = true; });
    const int hp = Hero()->HP();
    // Three seconds are well past the half second of the delayed call, so it would have fired if
    // game time were running.
    eng->RunFor(3, kDt);
    EXPECT_FALSE(fired);
    EXPECT_EQ(Hero()->HP(), hp);
    EXPECT_TRUE(offer->IsOpen());
}

TEST_F(WeaponOfferTest, IconsComeFromTheShopPicturesOrAreLeftOut) {
    BootPanels(SimpleLevels(4, "51_5,52_2"), 2);
    Utils* utils = Utils::Instance();
    // Known names replace the picture list, six for each weapon, so the expected sprite follows
    // from the index that the offer drew.
    utils->shopItemIcons.clear();
    for (int i = 0; i < 6; ++i) {
        utils->shopItemIcons.push_back("axe_" + std::to_string(i));
        utils->shopItemIcons.push_back("gun_" + std::to_string(i));
    }
    OpenOffer();
    EXPECT_EQ(offer->icon1->sprite, "axe_" + std::to_string(offer->weaponIndex1));
    EXPECT_EQ(offer->icon2->sprite, "gun_" + std::to_string(offer->weaponIndex2));
    EXPECT_TRUE(Active(offer->icon1->gameObject()));

    // Opens the same offer again, now with an empty picture list, without building another level.
    offer->OnClose();
    utils->shopItemIcons.clear();
    offer->OnOpen();
    EXPECT_FALSE(Active(offer->icon1->gameObject())) << "a missing picture is not drawn as an empty box";
    EXPECT_FALSE(Active(offer->icon2->gameObject()));
}

// The hero starts each case with 10 HP: 51_5 gives 10 + 5 = 15, 52_2 gives 10 * 2 = 20, 52_1
// leaves 10 and 52_4 gives 40. The weapon goes by the place of the choice and not by the code
// before the underscore: the first is an axe even when its entry is 52_1.
TEST_F(WeaponOfferTest, TakingAWeaponForAVideoChangesTheHpAndStartsTheLevel) {
    struct Case {
        const char* baseitem;
        int choice;
        int hp;
        WeaponType weapon;
    } cases[] = {
        {"51_5,52_2", 1, 15, WeaponType::Axe},
        {"51_5,52_2", 2, 20, WeaponType::Gun},
        {"52_1,51_3", 1, 10, WeaponType::Axe},  // a multiplier of 1 still gives the weapon
        {"52_3,52_4", 2, 40, WeaponType::Gun},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.baseitem) + " choice " + std::to_string(c.choice));
        withAds = true;
        // Booting again for every case keeps the HP and weapon won in one case out of the next.
        BootPanels(SimpleLevels(4, c.baseitem), 2);
        WaitForVideo();
        const std::string owned = Owned();
        const std::string worn = dc->data.GetEquippedItemByCategory(ItemType::Weapon);
        OpenOffer();
        ASSERT_EQ(Hero()->HP(), 10);
        if (c.choice == 1) offer->OnChooseItem1();
        else offer->OnChooseItem2();
        ASSERT_TRUE(RunUntil([&] { return !offer->IsOpen(); }, 10)) << "the video never paid";
        EXPECT_EQ(Hero()->HP(), c.hp);
        EXPECT_EQ(Hero()->weapon, c.weapon);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_TRUE(gc->CanDragPlayer());
        // The label runs behind the real HP because it counts up to it, so it gets up to five
        // seconds to arrive.
        ASSERT_TRUE(RunUntil([&] { return BattleFx::GetText(Hero()->txtHp.Get()) == std::to_string(c.hp); }, 5))
            << "the HP label never counted to the new value";
        EXPECT_EQ(Owned(), owned) << "the offered weapon is for this level only";
        EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), worn);
    }
}

TEST_F(WeaponOfferTest, ClosingWithoutAChoiceStartsTheLevelAsItWas) {
    BootPanels(SimpleLevels(4, "51_5,52_2"), 2);
    OpenOffer();
    // Ads are not switched on in this test, so neither choice can be paid for.
    const WeaponType before = Hero()->weapon;
    // No video to be had: the offers do nothing, the offer stays, the level stays frozen.
    offer->OnChooseItem1();
    offer->OnChooseItem2();
    Step(30);
    EXPECT_TRUE(offer->IsOpen());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(Hero()->HP(), 10);

    offer->OnClose();
    EXPECT_FALSE(offer->IsOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(gc->CanDragPlayer());
    EXPECT_EQ(Hero()->weapon, before);
    EXPECT_EQ(Hero()->HP(), 10);
}
