/*
 * Opens the game's video buttons one after another, each on its own screen, and checks them first
 * with no video to be had and then with one loaded. A table of named openers supplies the cases,
 * and one test walks it twice inside the same running game, so an opener has to clear away what
 * the case before it left open. The first pass expects a faded button that still takes the press,
 * shows a notice and leaves gold and level alone. The second pass presses nothing and looks only
 * at the opacity.
 */
#include <functional>
#include <string>

#include "engine/ui/UIGroup.h"
#include "game/foundation/Tools.h"
#include "game/screens/ChallengePanel.h"
#include "game/screens/LuckyWheelPanel.h"
#include "game/screens/ShopItem.h"
#include "game/screens/ShopPanel.h"
#include "win_lose_fixture.h"

using namespace screens_test;

namespace {

struct VideoButtonsTest : EndPanelFixture {
    // Set in the constructor, so the flag already holds when the test body calls BootPanels.
    VideoButtonsTest() { withAds = true; }

    // The name goes into the failure trace. The opener may return null when its button is not
    // found, and the test asserts on that before using it.
    struct Case {
        const char* what;
        // Brings the button on the screen (and whatever it stands on) and returns it.
        std::function<engine::Button*()> open;
    };

    // Every video button of the game, each on its own screen.
    std::vector<Case> Buttons() {
        // Shared by the three HUD cases. A level is generated only when none is running, so the
        // second and third case can go on with the level of the first.
        auto level = [this] {
            if (!gc->LevelRunning()) {
                ui->OnShowMainMenu(false);
                gc->GenerateLevel(PlayMode::Normal);
                EXPECT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 20));
            }
        };
        // Gives the panel cases a common start: out of a running level, then every panel in the
        // list that exists and is open gets closed.
        auto menu = [this] {
            if (gc->LevelRunning()) ui->OnHome();
            for (Panel* p : {ui->shopPanel.Get(), ui->luckyWheelPanel.Get(), ui->challengePanel.Get(),
                             static_cast<Panel*>(winPanel), static_cast<Panel*>(losePanel), static_cast<Panel*>(newSkin)})
                if (p && p->IsOpen()) p->OnClose();
        };
        // The openers run after this function has returned, so they capture the two local helpers
        // by value; a reference would dangle.
        return {
            {"HUD double power", [=, this] { level(); return ui->btnX2Power.Get(); }},
            {"HUD restart", [=, this] { level(); return ui->btnRestart.Get(); }},
            {"HUD skip", [=, this] { level(); return ui->btnSkip.Get(); }},
            {"lucky wheel spin",
             [=, this] {
                 menu();
                 // The free spin was used just now: the wheel offers the video spin.
                 dc->data.luckyWheelTimestamp = Corvane::Tools::Tools::ConvertToUnixTime(device->LocalNow());
                 ui->OnOpenLuckyWheelPanel();
                 return static_cast<LuckyWheelPanel*>(ui->luckyWheelPanel.Get())->btnWatchSpin.Get();
             }},
            {"challenge play",
             [=, this] {
                 menu();
                 ui->OnOpenChallengePanel();
                 return static_cast<ChallengePanel*>(ui->challengePanel.Get())->btnPlay.Get();
             }},
            {"shop FREE",
             [=, this] {
                 menu();
                 ui->OnOpenShopPanel();
                 Step();
                 // Takes the first item whose claim button is really visible, parents included; an
                 // inactive one could not be judged or pressed.
                 for (auto& c : static_cast<ShopPanel*>(ui->shopPanel.Get())->shopItems)
                     if (c && c->btnClaim && c->btnClaim->gameObject()->activeInHierarchy()) return c->btnClaim.Get();
                 // The cast gives both returns the same type; a bare nullptr would break the
                 // lambda's return type deduction.
                 return static_cast<engine::Button*>(nullptr);
             }},
            {"new skin GET IT",
             [=, this] {
                 menu();
                 newSkin->OnOpen();
                 engine::GameObject* b = newSkin->gameObject()->FindInHierarchy("BtnClaim");
                 return b ? b->GetComponent<engine::Button>() : nullptr;
             }},
            {"win screen x N",
             [=, this] {
                 menu();
                 AsIfPlayed(LevelTarget::KillAllEnemies);
                 winPanel->OnOpen();
                 return winPanel->btnClaimX2.Get();
             }},
            {"lose screen skip",
             [=, this] {
                 menu();
                 AsIfPlayed(LevelTarget::KillAllEnemies);
                 losePanel->OnOpen();
                 return losePanel->btnSkip.Get();
             }},
        };
    }
    // A button without a UIGroup yields -1, which is no valid opacity, so the comparison in the
    // test fails instead of reading a null pointer.
    static float Alpha(engine::Button* b) {
        auto* g = b->GetComponent<engine::UIGroup>();
        return g ? g->alpha : -1;
    }
};

}  // namespace

TEST_F(VideoButtonsTest, EveryVideoButtonShowsWhetherAVideoIsReadyAndSaysSoWhenPressedWithout) {
    BootPanels(SimpleLevels(8), 5);
    ads->behaviour().fill = engine::AdNetworkBehaviour::Fill::Never;
    // Stopping the fill only affects later requests; a video that is already loaded has to be
    // dropped as well.
    AdsController::Instance()->rewarded.reset();
    for (const Case& c : Buttons()) {
        SCOPED_TRACE(c.what);
        engine::Button* b = c.open();
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->GetComponent<VideoButton>(), nullptr) << "not one of the game's video buttons";
        Step(2);
        ASSERT_TRUE(b->gameObject()->activeInHierarchy());
        EXPECT_EQ(Alpha(b), VideoButton::kFadedAlpha) << "no video, yet the button looks ready";
        // Taken before the press and compared 30 frames after it, so a reward that arrives late is
        // caught too.
        const int gold = dc->Gold(), level = dc->Level();
        eng->RunFor(VideoButton::kNoticeSeconds + 0.1f, kDt);  // the last case's notice is gone
        ASSERT_FALSE(NoticeShown());
        ASSERT_TRUE(b->Click()) << "the button must take the press";
        EXPECT_TRUE(NoticeShown()) << "a press with no video did nothing visible";
        EXPECT_EQ(ads->Showing(), nullptr) << "an ad came up";
        Step(30);
        EXPECT_EQ(dc->Gold(), gold);
        EXPECT_EQ(dc->Level(), level);
    }
    // A video loads: every button brightens while its screen is open.
    ads->behaviour().fill = engine::AdNetworkBehaviour::Fill::Always;
    // The earlier video was thrown away above, so a new one is requested and waited for before the
    // second pass.
    AdsController::Instance()->RequestRewarded();
    ASSERT_TRUE(RunUntil([] { return VideoButton::VideoReady(); }, 10));
    for (const Case& c : Buttons()) {
        SCOPED_TRACE(c.what);
        engine::Button* b = c.open();
        ASSERT_NE(b, nullptr);
        Step(2);
        EXPECT_EQ(Alpha(b), 1.0f) << "a video is ready, yet the button looks faded";
    }
}
