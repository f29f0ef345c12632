/*
 * Checks how gold rewards travel from a source on screen to the counter, and how figures are
 * dressed from item ids. Coins and hearts are spawned with a callback, frames are run in measured
 * amounts, and the stored gold, the label, the sounds and the callback count are compared at each
 * stage. Gold is paid on landing while the callback waits for the label to finish counting, so the
 * order of the checks matters. The counter and the burst of coins are also driven directly through
 * Utils.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/Camera.h"
#include "engine/figure/Figure.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/data/Utils.h"
#include "game_fixture.h"

using namespace presentation_test;

namespace {

struct Rewards : GameFixture {
    Utils* utils() { return Utils::Instance(); }
};

// Starting from 100, a chest of 250 must leave both the stored gold and the label at 350, with one
// clink and one callback.
TEST_F(Rewards, ChestCoinPaysOnArrivalAndCountsTheHudUp) {
    Boot("[]", 3);
    dc->SetGold(100);
    ui->OnShowGameplay(true);
    ui->txtGoldGameplay->SetText("100");
    auto* chest = engine::GameObject::Create("Chest");
    chest->SetPosition({3, -2});
    int called = 0;
    ui->SpawnGoldGameplay(chest, 250, [&] { ++called; });
    // The coin rises from where the chest is on screen, a quarter of the spread above it.
    engine::GameObject* icon = ui->iconGoldGameplay.Get();
    ASSERT_EQ(icon->childCount(), 1);
    engine::GameObject* coin = icon->GetChild(0);
    engine::Canvas* canvas = engine::Canvas::Of(icon);
    ASSERT_NE(canvas, nullptr);
    engine::Vec2 screen = engine::Camera::main()->WorldToScreenPoint(chest->position());
    // The coin's world position is taken into the canvas's local space and then to screen pixels,
    // so it can be compared with the chest as the camera projects it.
    engine::Vec2 onScreen = canvas->CanvasToScreen(canvas->gameObject()->InverseTransformPoint(coin->position()));
    // The spread is in canvas units, so the scale factor turns it into pixels. It is subtracted
    // below because screen y grows downwards.
    float lift = 0.25f * Utils::Instance()->rangeSpawn * canvas->scaleFactor();
    EXPECT_NEAR(onScreen.x, screen.x, 1.0f);
    EXPECT_NEAR(onScreen.y, screen.y - lift, 1.0f);
    Step(10);
    EXPECT_EQ(dc->Gold(), 100) << "paid before the coin arrived";
    ASSERT_TRUE(RunUntil([&] { return called > 0; }, 3));
    EXPECT_EQ(dc->Gold(), 350);
    EXPECT_EQ(ui->txtGoldGameplay->text, "350");
    EXPECT_EQ(Played("Picked Coin"), 1);
    // Further frames would expose a callback that fires again after the count.
    Step(60);
    EXPECT_EQ(called, 1);
}

TEST_F(Rewards, HeartPaysLikeACoinWithoutTheClink) {
    Boot("[]", 3);
    dc->SetGold(0);
    ui->OnShowGameplay(true);
    auto* girl = engine::GameObject::Create("Girl");
    int called = 0;
    ui->SpawnHeartGameplay(girl, 40, [&] { ++called; });
    ASSERT_TRUE(RunUntil([&] { return called > 0; }, 3));
    EXPECT_EQ(dc->Gold(), 40);
    EXPECT_EQ(Played("Picked Coin"), 0);
}

TEST_F(Rewards, BurstOfTenCallsBackWhenTheFirstCoinLands) {
    Boot("[]", 3);
    auto* from = engine::GameObject::Create("From", ui->gameObject());
    from->SetPosition({0, 0});
    auto* to = ui->iconGoldGameplay.Get();
    ASSERT_NE(to, nullptr);
    ui->OnShowGameplay(true);
    // Anything recorded during boot is dropped, so the final count of 10 belongs to this burst
    // alone.
    device->vibrations.clear();
    int called = 0;
    engine::GameObject* first = nullptr;
    utils()->SpawnGold(from, to, 1, 10, [&] { ++called; });
    // Coin 0 is looked up right after the spawn, while the coins hang under the target. The
    // pointer is read again after the landing, so a landed coin has to stay around as an inactive
    // object.
    for (int i = 0; i < to->childCount(); ++i)
        if (to->GetChild(i)->name == "0") first = to->GetChild(i);
    ASSERT_NE(first, nullptr) << "the coins are named by their order";
    eng->RunFor(0.45f, kDt);
    EXPECT_EQ(Played("Picked Coin"), 0) << "a coin landed before the shortest flight";
    ASSERT_TRUE(RunUntil([&] { return called > 0; }, 3));
    EXPECT_FALSE(first->activeSelf()) << "the call came before coin 0 landed";
    // This exceeds the longest flight of 2 seconds by itself, so however early the callback came,
    // the remaining coins have landed by now.
    eng->RunFor(2.1f, kDt);
    EXPECT_EQ(Played("Picked Coin"), 10) << "every coin lands within 0.5 + 1.5 seconds";
    EXPECT_EQ(called, 1);
    EXPECT_EQ(device->vibrations.size(), 10u);
}

// A level waits for its coin or heart (the floor's report comes when it has been counted), so the
// in-level reward keeps its own brisk times, not the win screen's calmer shower: it lands after
// its rise and flight, and reports once its count is over.
TEST_F(Rewards, InLevelRewardsLandAndReportInTheirOwnTime) {
    // The limits come from the controller's own constants, so retuning them moves the test along
    // with them.
    const float flies = UIController::kRewardRiseSeconds + UIController::kRewardFlightSeconds;
    const float reports = flies + static_cast<float>(UIController::kRewardCountSeconds);
    for (bool heart : {false, true}) {
        SCOPED_TRACE(heart ? "a heart" : "a coin");
        Boot("[]", 3);
        dc->SetGold(0);
        ui->OnShowGameplay(true);
        auto* from = engine::GameObject::Create("From");
        int called = 0;
        if (heart) ui->SpawnHeartGameplay(from, 500, [&] { ++called; });
        else ui->SpawnGoldGameplay(from, 500, [&] { ++called; });
        // The landing is bracketed by two frames on either side: gold is still 0 at flies - 2 *
        // kDt and must be 500 at flies + 2 * kDt. The last run ends four frames after the report
        // is due.
        eng->RunFor(flies - 2 * kDt, kDt);
        EXPECT_EQ(dc->Gold(), 0) << "paid before it could have landed";
        eng->RunFor(4 * kDt, kDt);
        EXPECT_EQ(dc->Gold(), 500) << "not landed after its rise and flight";
        EXPECT_EQ(called, 0) << "reported before the count";
        eng->RunFor(reports - flies + 2 * kDt, kDt);
        EXPECT_EQ(ui->txtGoldGameplay->text, "500");
        EXPECT_EQ(called, 1) << "the count outlasted its time";
        // The fixture is rebuilt by hand so the heart starts from a fresh game. The framework's
        // own TearDown then matches the last SetUp.
        TearDown();
        SetUp();
    }
}

TEST_F(Rewards, GoldCounterCountsInHalfASecond) {
    Boot("[]", 3);
    engine::Text* label = ui->txtGold.Get();
    dc->SetGold(0);
    // Setting the gold twice gives the counter its range: the first amount is where it starts, the
    // second where it ends.
    dc->SetGold(1000);
    int called = 0;
    utils()->PlayChangeGoldEffect(label, [&] { ++called; });
    eng->RunFor(0.25f, kDt);
    int shown = std::stoi(label->text);
    // Halfway through, an even count would show about 500; the wide band leaves room for easing
    // and frame rounding.
    EXPECT_GT(shown, 300);
    EXPECT_LT(shown, 700);
    EXPECT_EQ(called, 0);
    eng->RunFor(0.35f, kDt);
    EXPECT_EQ(label->text, "1000");
    EXPECT_EQ(called, 1);

    // Counting down works the same way.
    dc->SetGold(400);
    utils()->PlayChangeGoldEffect(label, [&] { ++called; });
    eng->RunFor(0.6f, kDt);
    EXPECT_EQ(label->text, "400");
    EXPECT_EQ(called, 2);
}

TEST_F(Rewards, GoldCounterWithNothingToCountCallsBackAtOnce) {
    Boot("[]", 3);
    engine::Text* label = ui->txtGold.Get();
    dc->SetGold(70);
    // The same amount twice leaves no difference to count.
    dc->SetGold(70);
    int called = 0;
    // The placeholder proves that the label is still rewritten. No frame runs before the checks,
    // so both the text and the callback must come from within the call.
    label->SetText("?");
    utils()->PlayChangeGoldEffect(label, [&] { ++called; });
    EXPECT_EQ(label->text, "70");
    EXPECT_EQ(called, 1);
}

TEST_F(Rewards, GoldCounterFinishesWhileTimeIsFrozen) {
    Boot("[]", 3);
    dc->SetGold(0);
    dc->SetGold(90);
    int called = 0;
    engine::Time::SetTimeScale(0);
    eng->Step(kDt);
    utils()->PlayChangeGoldEffect(ui->txtGold.Get(), [&] { ++called; });
    eng->RunFor(1, kDt);
    // The time scale is global, so it is put back before the check; left at 0 it would freeze
    // whatever runs next.
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(called, 1) << "a frozen game must not leave the reward hanging";
}

TEST_F(Rewards, MissingTemplatesStillPay) {
    Boot("[]", 3);
    // Without a template no coin can fly, so the callback has to come from within SpawnGold
    // itself, as no frame is run afterwards.
    utils()->goldTemplate.Reset();
    int called = 0;
    utils()->SpawnGold(engine::Vec2{0, 0}, ui->iconGoldGameplay.Get(), 0.5f, 1, [&] { ++called; });
    EXPECT_EQ(called, 1);
}

TEST_F(Rewards, DressingAFigure) {
    Boot("[]", 3);
    auto* go = engine::GameObject::Create("Figure");
    auto* fig = go->AddComponent<engine::Figure>();
    const engine::FigureData* axe = utils()->GetWeaponSkeletonDataAssetByType(WeaponType::Axe);
    const engine::FigureData* gun = utils()->GetWeaponSkeletonDataAssetByType(WeaponType::Gun);
    ASSERT_NE(axe, nullptr);
    ASSERT_NE(gun, nullptr);

    // No weapon: the axe figure wearing only a head.
    utils()->GenerateCharacter(fig, "100", "203", "throne_sit");
    EXPECT_EQ(fig->data(), axe);
    EXPECT_EQ(fig->skeleton().skin().name(), "custom-skin");
    const engine::Skin* head3 = axe->FindSkin("head/head_3");
    ASSERT_NE(head3, nullptr);
    // Equal sizes show that nothing besides the head was merged into the skin.
    EXPECT_EQ(fig->skeleton().skin().size(), head3->size());
    ASSERT_NE(fig->state().GetCurrent(0), nullptr);
    EXPECT_EQ(fig->state().GetCurrent(0)->name(), "throne_sit");
    EXPECT_TRUE(fig->state().GetCurrent(0)->loop());

    // A gun: the gun figure with the head and the weapon part.
    utils()->GenerateCharacter(fig, "112", "201", "idle");
    EXPECT_EQ(fig->data(), gun);
    const engine::Skin* head1 = gun->FindSkin("head/head_1");
    const engine::Skin* weapon2 = gun->FindSkin("weapon/weapon_2");
    ASSERT_NE(head1, nullptr);
    ASSERT_NE(weapon2, nullptr);
    // The sum holds only if the head and the weapon do not replace each other's attachments.
    EXPECT_EQ(fig->skeleton().skin().size(), head1->size() + weapon2->size());

    // A head the art lacks falls back to the first head instead of none.
    utils()->GenerateCharacter(fig, "100", "299", "idle");
    EXPECT_EQ(fig->skeleton().skin().size(), axe->FindSkin("head/head_0")->size());
}

}  // namespace
