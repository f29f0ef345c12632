/*
 * Checks the lucky wheel from the countdown to the payout: when the free spin is due, which slot
 * is drawn, where the wheel stops and what the prize puts into the profile. The fixture boots a
 * game with a known reward list, and the tests set the time of the last free spin before opening
 * the panel. Opening fills the slots from the shared list in Utils; later changes go straight into
 * the wheel's own rewards. A spin counts as running until its prize is paid, so Finish has to come
 * before any check of the balance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../presentation/game_fixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/Tools.h"
#include "game/screens/LuckyWheelItem.h"
#include "game/screens/LuckyWheelPanel.h"
#include "game/services/AdsController.h"

using namespace presentation_test;

namespace {

// One small level, there because Boot takes a level list; the wheel tests never play it.
const char* kLevels =
    R"([{"level":1,"target":1,"details":{"base":10,"baseitem":"","lock":"","hiddenitem":{"item":"0_0","monsterRequire":0},"tower":[["1_1"]]}}])";

LuckyWheelReward Reward(LuckyWheelRewardType type, const std::string& value, int rate) {
    LuckyWheelReward r;
    r.type = type;
    r.value = value;
    r.rate = rate;
    return r;
}

// Pairs values and rates by index, so rates must hold at least as many entries as values.
std::vector<LuckyWheelReward> Coins(const std::vector<std::string>& values, const std::vector<int>& rates) {
    std::vector<LuckyWheelReward> out;
    for (size_t i = 0; i < values.size(); ++i) out.push_back(Reward(LuckyWheelRewardType::Coin, values[i], rates[i]));
    return out;
}

// Looks at the button's own active flag and not at its parents; an empty handle counts as not
// shown.
bool Shown(const engine::Handle<engine::Button>& b) { return b && b->gameObject()->activeSelf(); }

struct WheelTest : GameFixture {
    LuckyWheelPanel* wheel = nullptr;

    void SetUp() override {
        Boot(kLevels, 1);
        eng->RunFor(0.5f, kDt);
        // The least level for interstitials is put out of reach, so that none comes up in the
        // middle of a test.
        Utils::Instance()->adsConfig.level = 1000000;
        // The cast also gives null when the panel is of another type, and the assert then stops
        // the test before the pointer is used.
        wheel = dynamic_cast<LuckyWheelPanel*>(ui->luckyWheelPanel.Get());
        ASSERT_NE(wheel, nullptr) << "the interface has no lucky wheel";
        // These rates add up to 100, so here each one reads as a percentage: slot 0 is drawn in 30
        // of 100 spins on average.
        Utils::Instance()->luckyWheelRewardData =
            Coins({"100", "200", "250", "50", "500", "1000"}, {30, 25, 10, 20, 10, 5});
    }
    // Uses the device's local clock, the one the stored spin time is compared with, and not the
    // clock of the machine running the tests.
    double Now() { return Corvane::Tools::Tools::ConvertToUnixTime(device->LocalNow()); }
    // The text's parent is what gets switched on and off, so the parent is asked.
    bool CountdownShown() { return wheel->txtCountDown->gameObject()->parent()->activeSelf(); }
    void Open() {
        ui->OnOpenLuckyWheelPanel();
        Step();
    }
    // Runs one spin to its end: the wheel stopped and the prize paid.
    void Finish() { ASSERT_TRUE(RunUntil([&] { return !wheel->spinning(); }, 20)) << "the wheel never came to rest"; }
};

TEST_F(WheelTest, CountdownShowsMinutesAndSecondsOnly) {
    // Fractions are cut off, not rounded: 1799.98 s still reads 29:59 and 0.5 s reads 00:00. Whole
    // hours drop out: 7199 s are 119 min 59 s, and 119 modulo 60 leaves 59:59.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {1800, "30:00"}, {1799.98, "29:59"}, {61, "01:01"}, {1, "00:01"}, {0.5, "00:00"},
        {7199, "59:59"},  // 1 h 59 min 59 s: the hours are not shown
        {2 * 3600 + 29 * 60 + 59.5, "29:59"},
    };
    for (auto c : cases) EXPECT_EQ(LuckyWheelPanel::CountdownText(c.seconds), c.text) << c.seconds;
}

TEST_F(WheelTest, NewProfileHasTheFreeSpinAndAFreeSpinStartsTheCountdown) {
    ASSERT_EQ(dc->data.luckyWheelTimestamp, 0);
    Open();
    EXPECT_TRUE(Shown(wheel->btnFreeSpin));
    EXPECT_FALSE(Shown(wheel->btnWatchSpin));
    EXPECT_FALSE(CountdownShown());

    wheel->btnFreeSpin->Click();
    const double spunAt = Now();
    EXPECT_NEAR(dc->data.luckyWheelTimestamp, spunAt, 0.001);
    EXPECT_TRUE(wheel->spinning());
    EXPECT_FALSE(Shown(wheel->btnFreeSpin));
    EXPECT_TRUE(Shown(wheel->btnWatchSpin));
    EXPECT_TRUE(CountdownShown());
    EXPECT_FALSE(wheel->btnWatchSpin->IsInteractable()) << "no second spin while the wheel turns";
    EXPECT_FALSE(wheel->btnClose->IsInteractable());
    EXPECT_EQ(wheel->txtCountDown->text, "30:00") << "no time has passed yet";
    // A single frame takes the rest just below 1800 s, and cutting off the fraction already turns
    // 30:00 into 29:59.
    Step();
    EXPECT_EQ(wheel->txtCountDown->text, "29:59");
    eng->RunFor(1, kDt);
    EXPECT_EQ(wheel->txtCountDown->text, "29:58") << "refreshed every second";
    Finish();
    EXPECT_TRUE(wheel->btnWatchSpin->IsInteractable());
    EXPECT_TRUE(wheel->btnClose->IsInteractable());
}

TEST_F(WheelTest, FreeSpinAtExactlyThirtyMinutes) {
    // The limit is inclusive: a spin exactly 1800 s old makes the next free one due.
    dc->data.luckyWheelTimestamp = Now() - 30 * 60;
    Open();
    EXPECT_TRUE(Shown(wheel->btnFreeSpin));
    EXPECT_FALSE(CountdownShown());
    wheel->OnClose();

    // A second and a half short: the countdown runs, and the free spin comes back while open.
    dc->data.luckyWheelTimestamp = Now() - 30 * 60 + 1.5;
    Open();
    EXPECT_FALSE(Shown(wheel->btnFreeSpin));
    EXPECT_TRUE(Shown(wheel->btnWatchSpin));
    EXPECT_EQ(wheel->txtCountDown->text, "00:01");
    // Longer than the 1.5 s that were left, so the buttons must change over without the panel
    // being reopened.
    eng->RunFor(2.1f, kDt);
    EXPECT_TRUE(Shown(wheel->btnFreeSpin));
    EXPECT_FALSE(Shown(wheel->btnWatchSpin));
    EXPECT_FALSE(CountdownShown());
}

TEST_F(WheelTest, ClockSetBackGivesNoFreeSpin) {
    // With the stamp 7200 s ahead, it takes 7200 + 1800 = 9000 s until it is thirty minutes old.
    // Moments later that is 2 h 29 min 59 s, which CountdownText writes as 29:59.
    dc->data.luckyWheelTimestamp = Now() + 2 * 3600;  // the spin was "two hours in the future"
    Open();
    EXPECT_FALSE(Shown(wheel->btnFreeSpin));
    wheel->SpinFree();
    EXPECT_FALSE(wheel->spinning()) << "a free spin that is not due does not run";
    Step();
    EXPECT_EQ(wheel->txtCountDown->text, "29:59");
}

TEST_F(WheelTest, WeightOnSlotZeroAlwaysLandsInsideSlotZero) {
    dc->data.luckyWheelTimestamp = Now();
    Open();
    int32_t gold = dc->Gold();
    for (int spin = 0; spin < 25; ++spin) {
        // Only slot 0 carries weight. The other values differ from 250, so a prize paid from the
        // wrong slot would show in the balance.
        wheel->rewards = Coins({"250", "1", "2", "3", "4", "5"}, {10, 0, 0, 0, 0, 0});
        ASSERT_TRUE(wheel->Spin());
        EXPECT_EQ(wheel->lastDrawnSlot(), 0);
        Finish();
        const float a = wheel->WheelAngle();
        // Six slots span 60 degrees each. From 10 to 50 the wheel stays at least 10 degrees away
        // from both edges of slot 0, so the winner is plain to see.
        EXPECT_GE(a, 10.0f) << "spin " << spin;
        EXPECT_LE(a, 50.0f) << "spin " << spin;
        // The won slot is the one under the pointer at the top of the wheel.
        const engine::Vec2 centre = wheel->wheel->position();
        size_t highest = 0;
        // Finds the topmost item by position, independently of the angle, so that a wheel turned
        // the wrong way would be noticed.
        for (size_t k = 1; k < wheel->items.size(); ++k)
            if (wheel->items[k]->gameObject()->position().y > wheel->items[highest]->gameObject()->position().y)
                highest = k;
        EXPECT_EQ(highest, 0u) << "spin " << spin << " stopped at " << a;
        EXPECT_GT(wheel->items[0]->gameObject()->position().y, centre.y);
        gold += 250;
        EXPECT_EQ(dc->Gold(), gold);
    }
}

TEST_F(WheelTest, ASlotOfRateZeroIsNeverWon) {
    dc->data.luckyWheelTimestamp = Now();
    Open();
    // Slots 1 and 3 share the whole weight of 10 equally, about 30 wins each in 60 spins. Asking
    // for more than 10 leaves wide room for chance.
    wheel->rewards = Coins({"1", "2", "3", "4", "5", "6"}, {0, 5, 0, 5, 0, 0});
    std::vector<int> wins(LuckyWheelPanel::kSlots);
    for (int spin = 0; spin < 60; ++spin) {
        ASSERT_TRUE(wheel->Spin());
        ++wins[wheel->lastDrawnSlot()];
        Finish();
    }
    EXPECT_EQ(wins[0] + wins[2] + wins[4] + wins[5], 0) << "slot 0 won " << wins[0] << " times";
    EXPECT_GT(wins[1], 10);
    EXPECT_GT(wins[3], 10);
}

TEST_F(WheelTest, CoinSlotPaysWhenTheCoinsArrive) {
    dc->data.luckyWheelTimestamp = Now();
    // All six slots pay the same, so the result is 40 + 250 = 290 whichever one is drawn.
    Utils::Instance()->luckyWheelRewardData = Coins({"250", "250", "250", "250", "250", "250"}, {1, 1, 1, 1, 1, 1});
    Open();
    for (auto& item : wheel->items) EXPECT_EQ(item->txtQty->text, "250");
    EXPECT_EQ(wheel->items[0]->icon->sprite, Utils::Instance()->iconGold);
    dc->SetGold(40);
    Step();
    ASSERT_TRUE(wheel->Spin());
    // The wheel comes to rest first; the balance moves only when the coins land.
    float last = -1;
    bool restedUnpaid = false;
    // The cap of 600 frames ends the loop even if the wheel never stops. Two frames with the same
    // angle mean it is at rest; if the gold is still 40 then, rest came before payment.
    for (int f = 0; f < 60 * 10 && wheel->spinning(); ++f) {
        Step();
        const float a = wheel->WheelAngle();
        if (a == last && dc->Gold() == 40) restedUnpaid = true;
        last = a;
    }
    EXPECT_TRUE(restedUnpaid);
    EXPECT_FALSE(wheel->spinning());
    EXPECT_EQ(dc->Gold(), 290);
    // The label is given a second to catch up with the balance, which is already right.
    eng->RunFor(1, kDt);
    EXPECT_EQ(wheel->txtGold->text, "290");
}

TEST_F(WheelTest, ItemSlotsGrantTheItemOrItsPrice) {
    // Only these two items are known to the game here; 112 gets a gold price of 1000, and 111 is
    // given none.
    Utils::Instance()->itemData = {ItemData("111"), ItemData("112")};
    Utils::Instance()->itemData[1].costType = CostType::Gold;
    Utils::Instance()->itemData[1].value = 1000;
    dc->data.luckyWheelTimestamp = Now();
    Open();
    struct Case {
        LuckyWheelRewardType type;
        const char* value;
        bool ownedBefore;
        int32_t gold;      // paid
        const char* said;  // the line shown when the wheel stops
    } cases[] = {
        {LuckyWheelRewardType::Weapon, "111", false, 0, "NEW WEAPON!"},  // granted
        {LuckyWheelRewardType::Weapon, "111", true, 100, "+100"},        // owned, a video item: 100
        {LuckyWheelRewardType::Weapon, "112", true, 1000, "+1000"},      // owned: its price
        {LuckyWheelRewardType::Skin, "203", false, 0, "NEW SKIN!"},      // any other type grants too
        {LuckyWheelRewardType::Head, "9x", false, 100, "+100"},          // not an item: 100, nothing granted
    };
    for (const auto& c : cases) {
        dc->data.items.clear();
        if (c.ownedBefore) dc->data.items.push_back(c.value);
        const int32_t before = dc->Gold();
        // A single reward makes the draw certain, so each case tests the payout alone.
        wheel->rewards = {Reward(c.type, c.value, 1)};
        ASSERT_TRUE(wheel->Spin());
        Finish();
        EXPECT_EQ(dc->Gold() - before, c.gold) << c.value;
        // The item must be in the profile if it was there before or if no gold was paid in its
        // place. For "9x" neither holds, so it must be absent.
        EXPECT_EQ(dc->HasItem(c.value), c.ownedBefore || c.gold == 0) << c.value;
        ASSERT_TRUE(wheel->txtWon);
        EXPECT_TRUE(wheel->txtWon->gameObject()->activeInHierarchy()) << c.value << ": the win is not said";
        EXPECT_EQ(wheel->txtWon->text, c.said) << c.value;
    }
    EXPECT_EQ(dc->data.GetEquippedItemByCategory(ItemType::Weapon), "100") << "a won item is not put on";
}

TEST_F(WheelTest, WeaponSlotShowsItsIconAndOne) {
    Utils::Instance()->luckyWheelRewardData = {Reward(LuckyWheelRewardType::Weapon, "113", 1)};
    Open();
    EXPECT_EQ(wheel->items[0]->txtQty->text, "x1");
    // The end of the id picks the picture: 113 gives gun_3 and 1207 gives axe_7.
    EXPECT_EQ(wheel->items[0]->icon->sprite, "gun_3");
    EXPECT_EQ(LuckyWheelItem::WeaponIconName("1207"), "axe_7");
    EXPECT_EQ(LuckyWheelItem::WeaponIconName("100"), "gun_0");
}

TEST_F(WheelTest, BadRewardListsNeverLeaveTheWheelTurning) {
    dc->data.luckyWheelTimestamp = Now();
    Open();
    // More rewards than slots: only those with a slot can win, and the wheel stops.
    wheel->rewards = Coins({"1", "1", "1", "1", "1", "1", "7", "7"}, {0, 0, 0, 0, 0, 0, 50, 50});
    // The six real slots have a total weight of 0 and all the weight sits on entries 6 and 7,
    // which have no slot. The draw must still stay below kSlots and the spin must end.
    ASSERT_TRUE(wheel->Spin());
    EXPECT_LT(wheel->lastDrawnSlot(), LuckyWheelPanel::kSlots);
    Finish();
    // A gold text that is not a number pays nothing and still ends the spin.
    const int32_t before = dc->Gold();
    wheel->rewards = Coins({"lots"}, {1});
    ASSERT_TRUE(wheel->Spin());
    Finish();
    EXPECT_EQ(dc->Gold(), before);
    // With nothing to win, Spin refuses by returning false and must not leave the wheel marked as
    // spinning.
    wheel->rewards.clear();
    EXPECT_FALSE(wheel->Spin());
    EXPECT_FALSE(wheel->spinning());
}

TEST_F(WheelTest, ClosingDuringASpinPaysThePrize) {
    dc->data.luckyWheelTimestamp = 0;
    // Equal prizes make the payout 300 for any slot, so the sum can be checked although the draw
    // is random.
    Utils::Instance()->luckyWheelRewardData = Coins({"300", "300", "300", "300", "300", "300"}, {1, 1, 1, 1, 1, 1});
    Open();
    const int32_t before = dc->Gold();
    wheel->SpinFree();
    eng->RunFor(1, kDt);
    ASSERT_TRUE(wheel->spinning());
    // Closing pays at once instead of waiting for the wheel. The three seconds run afterwards
    // would reveal a second payment from the interrupted spin.
    wheel->OnClose();
    EXPECT_FALSE(wheel->IsOpen());
    EXPECT_EQ(dc->Gold(), before + 300);
    EXPECT_GT(dc->data.luckyWheelTimestamp, 0) << "the free spin is used";
    eng->RunFor(3, kDt);
    EXPECT_EQ(dc->Gold(), before + 300) << "paid once";
}

struct WheelVideoTest : WheelTest {
    // The constructor runs before SetUp, so the flag is in place when Boot is called there.
    WheelVideoTest() { withAds = true; }
};

TEST_F(WheelVideoTest, VideoSpinTurnsTheWheelWithoutTouchingTheFreeSpinClock) {
    dc->data.luckyWheelTimestamp = Now();
    const double stamp = dc->data.luckyWheelTimestamp;
    Open();
    // The video loads over several frames; pressing before it is there would start nothing.
    ASSERT_TRUE(RunUntil([] { return AdsController::Instance()->rewarded != nullptr; }, 10)) << "no video";
    const int32_t before = dc->Gold();
    ASSERT_TRUE(wheel->btnWatchSpin->Click());
    // The spin does not have to start in the frame of the click, since the video comes first.
    ASSERT_TRUE(RunUntil([&] { return wheel->spinning(); }, 10));
    Finish();
    // The slot is random here, so only a gain is checked; the smallest prize in the list is 50.
    EXPECT_GT(dc->Gold(), before);
    EXPECT_EQ(dc->data.luckyWheelTimestamp, stamp);
}

TEST_F(WheelTest, VideoSpinWithoutVideoDoesNothing) {
    dc->data.luckyWheelTimestamp = Now();
    Open();
    wheel->SpinWatch();
    eng->RunFor(1, kDt);
    EXPECT_FALSE(wheel->spinning());
    // No slot was drawn: -1 is what lastDrawnSlot gives before the first draw.
    EXPECT_EQ(wheel->lastDrawnSlot(), -1);
}

}  // namespace
