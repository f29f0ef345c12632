/*
 * Drives the gameplay HUD and the main menu through the fixture's pointers and checks labels,
 * button visibility, music and panels. Tests boot a profile at a chosen level on JSON made by
 * Levels, then either call the UI controller directly or start the level and step the engine until
 * the game has caught up. Boot has to come first, because ui, gc and dc are used straight after
 * it, and the tests that want videos set withAds before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "../presentation/game_fixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/AdsController.h"

using namespace presentation_test;

namespace {

// Builds a JSON array of levels numbered from 1. The ternaries put a comma before each element but
// the first, so Levels(2, 1) gives levels 1 and 2, each with the tower list [["1_1"]], and a count
// of 0 gives "[]".
std::string Levels(int count, int towers) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        out += std::string(i ? "," : "") + R"({"level":)" + std::to_string(i + 1) +
               R"(,"target":1,"details":{"base":50,"baseitem":"","lock":"","hiddenitem":{"item":"0_0","monsterRequire":0},"tower":[)";
        for (int t = 0; t < towers; ++t) out += std::string(t ? "," : "") + R"(["1_1"])";
        out += "]}}";
    }
    return out + "]";
}

// True only when the button and its parents are active, so a button inside a closed panel does not
// count. An empty handle gives false.
bool Shown(const engine::Handle<engine::Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
// Looks at the button's own flag alone, so for an existing button false means that it was itself
// switched off, not just hidden by a parent.
bool ShownSelf(const engine::Handle<engine::Button>& b) { return b && b->gameObject()->activeSelf(); }

struct HudTest : GameFixture {};

TEST_F(HudTest, LevelTitleTargetAndGold) {
    Boot(Levels(8, 2), 7);
    dc->data.gold = 345;
    // The gold went straight into the data without SetGold, so this call is what is expected to
    // bring 345 into the label.
    ui->SetLevel(7, LevelTarget::KillAllEnemies);
    EXPECT_EQ(ui->txtCurrentLevel->text, "Level 7");
    EXPECT_EQ(ui->txtTarget->text, "Kill All Enemies");
    EXPECT_EQ(ui->txtGoldGameplay->text, "345");
    EXPECT_TRUE(ui->nonFightBoss->activeSelf());
    EXPECT_FALSE(ui->fightBoss->activeSelf());

    struct Case { LevelTarget target; const char* text; } cases[] = {
        {LevelTarget::DefeatGiantBoss, "Defeat Giant Boss"}, {LevelTarget::FindTreasure, "Find Golden Treasure"},
        {LevelTarget::RescueGirl, "Rescue A Lady"},           {LevelTarget::SeduceGirl, "Seduce All The Girls"},
        {LevelTarget::RewardTreasure, "Open All Treasures"},
    };
    for (auto c : cases) {
        ui->SetLevel(7, c.target);
        EXPECT_EQ(ui->txtTarget->text, c.text);
    }
    // 99 is none of the targets used above. The last case of the loop left "Open All Treasures" in
    // the label, so the order of the cases decides which text is expected here.
    ui->SetLevel(7, static_cast<LevelTarget>(99));
    EXPECT_EQ(ui->txtTarget->text, "Open All Treasures") << "an unknown target must keep the text";

    gc->playMode = PlayMode::Challenge;
    ui->SetLevel(0, LevelTarget::KillAllEnemies);
    EXPECT_EQ(ui->txtCurrentLevel->text, "Challenge 1") << "challenge index 0 is shown as 1, named a challenge";
}

TEST_F(HudTest, IntroductoryLevelShowsNoButtonsNoTopBarNoBanner) {
    Boot(Levels(4, 2), 0);  // a new profile starts straight into the first level
    EXPECT_FALSE(ui->mainMenu->activeSelf());
    EXPECT_TRUE(ui->gameplay->activeSelf());
    EXPECT_EQ(audio->CurrentMusic(), "bgm_normalbattle") << "the menu music must not win over the first level's";
    ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 40));
    // Goes on past the moment the hero can be dragged, so that a button coming on late is still
    // noticed.
    Step(30);
    EXPECT_FALSE(ShownSelf(ui->btnHome));
    EXPECT_FALSE(ShownSelf(ui->btnX2Power));
    EXPECT_FALSE(ShownSelf(ui->btnRestart));
    EXPECT_FALSE(ShownSelf(ui->btnSkip));
    EXPECT_FALSE(ui->topBarGameplay->activeSelf());
    EXPECT_FALSE(ui->txtTarget->gameObject()->parent()->activeSelf());
}

TEST_F(HudTest, ButtonsAppearOnceTheLevelStands) {
    // The skip is expected in normal mode from level 4 on: level 3 gives false and 4 gives true,
    // while level 9 gives true in normal mode but false in a challenge.
    struct Case { int level; PlayMode mode; bool skip; } cases[] = {
        {1, PlayMode::Normal, false}, {3, PlayMode::Normal, false}, {4, PlayMode::Normal, true},
        {9, PlayMode::Normal, true},  {9, PlayMode::Challenge, false},
    };
    for (auto c : cases) {
        Boot(Levels(10, 2), c.level);
        // Set after Boot and before the two calls that show the HUD, so that both run in the mode
        // of the case.
        gc->playMode = c.mode;
        ui->OnShowGameplay(true);
        EXPECT_FALSE(ShownSelf(ui->btnHome)) << "buttons stay hidden while the level is built";
        ui->ShowGameplayButtons();
        EXPECT_TRUE(Shown(ui->btnHome));
        EXPECT_TRUE(Shown(ui->btnX2Power));
        EXPECT_TRUE(Shown(ui->btnRestart));
        EXPECT_EQ(ShownSelf(ui->btnSkip), c.skip) << "level " << c.level << " mode " << static_cast<int>(c.mode);
        EXPECT_TRUE(ui->topBarGameplay->activeSelf());
        EXPECT_TRUE(ui->txtTarget->gameObject()->parent()->activeSelf());
    }
}

TEST_F(HudTest, RealLevelOpensWithItsHud) {
    Boot(Levels(6, 3), 5);
    StartLevel();
    EXPECT_EQ(ui->txtCurrentLevel->text, "Level 5");
    EXPECT_TRUE(Shown(ui->btnSkip));
    EXPECT_EQ(audio->CurrentMusic(), "bgm_normalbattle");
}

TEST_F(HudTest, VideoActionsWithoutAVideoChangeNothing) {
    Boot(Levels(6, 2), 5);
    StartLevel();
    int hp = gc->player->HP();
    // The tower's address marks this build of the level; the comparison after the steps uses it to
    // notice a rebuild.
    Tower* first = gc->towers[1].Get();
    ui->OnX2HP();
    ui->OnRestart();
    ui->OnSkip();
    // Rewards arrive some time after the press, so the steps give a late effect of the three
    // actions the chance to show before the checks.
    Step(120);
    EXPECT_EQ(gc->player->HP(), hp);
    EXPECT_EQ(gc->towers[1].Get(), first) << "the level was built anew";
    EXPECT_EQ(dc->data.level, 5);
    EXPECT_TRUE(Shown(ui->btnRestart));
}

TEST_F(HudTest, DoubleHpAfterAWatchedVideo) {
    withAds = true;
    Boot(Levels(6, 2), 5);
    StartLevel();
    // Gives the network time to load a rewarded video. The assert that follows stops the test at
    // once if none came, since the wait for doubled HP could not succeed then.
    eng->RunFor(2, kDt);
    ASSERT_TRUE(AdsController::Instance()->IsRewardedReady()) << "no video loaded";
    int hp = gc->player->HP();
    ui->OnX2HP();
    ASSERT_TRUE(RunUntil([&] { return gc->player->HP() == 2 * hp; }, 10));
    EXPECT_EQ(Played("sfx_x2power"), 1);
}

TEST_F(HudTest, SkipAfterAWatchedVideoPlaysTheNextLevel) {
    withAds = true;
    // Nine levels are built so that level 8 exists once the skip has moved the profile on from 7.
    Boot(Levels(9, 2), 7);
    StartLevel();
    eng->RunFor(2, kDt);
    ASSERT_TRUE(AdsController::Instance()->IsRewardedReady()) << "no video loaded";
    ui->OnSkip();
    ASSERT_TRUE(RunUntil([&] { return dc->data.level == 8; }, 10));
    EXPECT_EQ(ui->txtCurrentLevel->text, "Level 8");
    EXPECT_TRUE(ui->gameplay->activeSelf());
}

TEST_F(HudTest, HomeClearsTheLevelAndClosesBothPanels) {
    Boot(Levels(6, 2), 5);
    StartLevel();
    win->showInter = true;
    ui->OnHome();
    // No step lies between OnHome and these checks: the towers, the hero and the panels must be
    // settled when it returns, and only the music is given a step more.
    EXPECT_TRUE(gc->towers.empty());
    EXPECT_EQ(gc->player.Get(), nullptr);
    EXPECT_TRUE(ui->mainMenu->activeSelf());
    EXPECT_FALSE(ui->gameplay->activeSelf());
    EXPECT_EQ(win->closed, 1) << "the win panel's close runs even when it was not open";
    EXPECT_EQ(lose->closed, 1);
    Step();
    EXPECT_EQ(audio->CurrentMusic(), "bgm_main");
}

TEST_F(HudTest, MenuShowsTheLevelAndThePunchButtonFromLevelFour) {
    // Levels 3 and 4 are the two sides of the limit for the punch button, and 7 is a case well
    // past it.
    for (int level : {3, 4, 7}) {
        Boot(Levels(8, 2), level);
        EXPECT_TRUE(ui->mainMenu->activeSelf());
        EXPECT_EQ(ui->txtLevel->text, "LEVEL " + std::to_string(level));
        EXPECT_EQ(ui->btnPunchUpgrade->gameObject()->activeSelf(), level > 3) << "level " << level;
    }
    // No menu call follows, so the setter alone must lead to the new label.
    dc->SetLevel(12);
    EXPECT_EQ(ui->txtLevel->text, "LEVEL 12");
    dc->SetGold(777);
    EXPECT_EQ(ui->txtGold->text, "777");
}

TEST_F(HudTest, PlayFromTheMenuStartsTheProfilesLevel) {
    Boot(Levels(8, 4), 3);
    ui->OnPlay();
    EXPECT_FALSE(ui->mainMenu->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return gc->CanDragPlayer(); }, 20));
    EXPECT_EQ(gc->level, 3);
    // The level data lists four towers and the built level holds one more, 4 + 1 = 5.
    EXPECT_EQ(gc->towers.size(), 5u);
}

TEST_F(HudTest, MenuButtonsOpenTheirPanels) {
    Boot(Levels(8, 2), 5);
    // Pairs a button's name with a pointer to the UIController member that holds its panel, so one
    // loop can read each handle from ui with the ->* operator.
    struct Case { const char* button; engine::Handle<Panel> UIController::*panel; } cases[] = {
        {"BtnShop", &UIController::shopPanel},
        {"BtnChallenge", &UIController::challengePanel},
        {"BtnLuckyWheel", &UIController::luckyWheelPanel},
        {"BtnSetting", &UIController::settingPanel},
    };
    for (auto c : cases) {
        Panel* panel = (ui->*c.panel).Get();
        ASSERT_NE(panel, nullptr) << c.button << " has no panel";
        EXPECT_FALSE(panel->IsOpen());
        engine::GameObject* go = ui->mainMenu->Find(std::string("Safe/") + c.button);
        ASSERT_NE(go, nullptr) << c.button;
        ASSERT_TRUE(go->GetComponent<engine::Button>()->Click()) << c.button;
        EXPECT_TRUE(panel->IsOpen()) << c.button;
        // Closes the panel again so that the next button is tried from the plain menu.
        panel->OnClose();
    }
}

}  // namespace
