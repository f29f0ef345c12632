/*
 * Tests the challenge browser: paging through challenges, the small towers drawn for each one, and
 * starting one after a rewarded video. The fixture boots the game and replaces the challenge
 * records with its own, and tests choose how many enemy figures are available, because the list of
 * figures and the list of records both limit how far the browser goes. The tests call the panel's
 * handlers directly and read its index, texts and buttons. The video tests use the same fixture
 * with ads turned on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../presentation/game_fixture.h"
#include "engine/figure/UIFigure.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/data/LevelDocument.h"
#include "game/screens/ChallengePanel.h"
#include "game/services/AdsController.h"

using namespace presentation_test;

namespace {

const char* kLevels =
    R"([{"level":1,"target":1,"details":{"base":10,"baseitem":"","lock":"","hiddenitem":{"item":"0_0","monsterRequire":0},"tower":[["1_1"]]}}])";

// Challenge records with the given tower counts (one weak monster per tower), reward 100 x (i+1).
std::vector<LevelData> Challenges(const std::vector<int>& towers) {
    // Builds the records as JSON text. Challenges({2, 2}) gives level 1 with reward 100 and level
    // 2 with reward 200, each with two towers of one monster.
    std::string doc = "[";
    for (size_t i = 0; i < towers.size(); ++i) {
        doc += std::string(i ? "," : "") + R"({"level":)" + std::to_string(i + 1) + R"(,"target":1,"reward":)" +
               std::to_string(100 * (i + 1)) +
               R"(,"details":{"base":10,"baseitem":"","lock":"","hiddenitem":{"item":"0_0","monsterRequire":0},"tower":[)";
        for (int t = 0; t < towers[i]; ++t) doc += std::string(t ? "," : "") + R"(["1_1"])";
        doc += "]}}";
    }
    LevelDocument parsed = LevelDocument::Parse(doc + "]");
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(parsed.readable) << parsed.error;
    return parsed.levels;
}

struct ChallengeTest : GameFixture {
    ChallengePanel* panel = nullptr;
    // The full list as the game loaded it; Enemies() overwrites the one in Utils and needs this
    // copy to pick from.
    std::vector<const engine::FigureData*> allEnemies;

    void SetUp() override {
        Boot(kLevels, 3);
        eng->RunFor(0.5f, kDt);
        Utils* u = Utils::Instance();
        u->adsConfig.level = 1000000;
        allEnemies = u->enemySkeletonDataAssets;
        ASSERT_GE(allEnemies.size(), 5u) << "the game ships fewer enemy figures than the tests browse";
        // Eight records are more than the figures the tests use, so the figures set the limit
        // unless a test replaces the records.
        u->levelChallengeData = Challenges({6, 3, 2, 4, 5, 1, 2, 3});
        panel = dynamic_cast<ChallengePanel*>(ui->challengePanel.Get());
        ASSERT_NE(panel, nullptr) << "the interface has no challenge browser";
    }
    void Enemies(size_t n) {
        // Keeps the first n figures. n must not exceed the full list; SetUp makes sure that there
        // are at least five. The tests call this before opening the panel.
        Utils::Instance()->enemySkeletonDataAssets.assign(allEnemies.begin(), allEnemies.begin() + static_cast<long>(n));
    }
    bool Prev() { return panel->btnPrev->activeSelf(); }
    bool Next() { return panel->btnNext->activeSelf(); }
    // Counts only the visible miniatures, since hidden ones stay in the container for reuse.
    int ActiveTowers() {
        int n = 0;
        engine::GameObject* c = panel->towerContainer.Get();
        for (int i = 0; i < c->childCount(); ++i) n += c->GetChild(i)->activeSelf();
        return n;
    }
};

TEST_F(ChallengeTest, PagingButtonsAndTitlesWithFiveEnemyFigures) {
    Enemies(5);
    ui->OnOpenChallengePanel();
    ASSERT_TRUE(panel->IsOpen());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(panel->index, i);
        EXPECT_EQ(panel->txtLevel->text, "Challenge Level " + std::to_string(i + 1));
        EXPECT_EQ(panel->txtReward->text, std::to_string(100 * (i + 1)));
        EXPECT_EQ(panel->skeEnemy->data(), allEnemies[static_cast<size_t>(i)]) << "challenge " << i;
        EXPECT_EQ(Prev(), i != 0) << i;
        EXPECT_EQ(Next(), i != 4) << i;
        if (i < 4) panel->OnNext();
    }
    // Every opening starts at the first challenge again.
    panel->OnClose();
    ui->OnOpenChallengePanel();
    EXPECT_EQ(panel->index, 0);
    EXPECT_EQ(panel->txtLevel->text, "Challenge Level 1");
}

TEST_F(ChallengeTest, SingleFigureHidesBothButtons) {
    Enemies(1);
    ui->OnOpenChallengePanel();
    EXPECT_FALSE(Prev());
    EXPECT_FALSE(Next());
}

TEST_F(ChallengeTest, FewerRecordsThanFiguresEndsTheBrowsingAtTheLastRecord) {
    Enemies(5);
    // Two records against five figures: the last challenge is index 1.
    Utils::Instance()->levelChallengeData = Challenges({2, 2});
    ui->OnOpenChallengePanel();
    EXPECT_TRUE(Next());
    panel->OnNext();
    EXPECT_FALSE(Next()) << "no browsing to a challenge that has no record";
    // The handler is called although its button is hidden, and the index must still stay at 1.
    panel->OnNext();
    EXPECT_EQ(panel->index, 1);
}

TEST_F(ChallengeTest, OneMiniatureTowerPerTower) {
    Enemies(5);
    ui->OnOpenChallengePanel();  // challenge 0: 6 towers
    EXPECT_EQ(ActiveTowers(), 6);
    panel->OnNext();  // challenge 1: 3 towers
    EXPECT_EQ(ActiveTowers(), 3);
    EXPECT_EQ(panel->towerContainer->childCount(), 6) << "the miniatures are reused, not made again";
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(panel->towerContainer->GetChild(i)->activeSelf());
    panel->OnPrev();
    EXPECT_EQ(ActiveTowers(), 6);
}

TEST_F(ChallengeTest, PlayWithoutVideoDoesNothing) {
    Enemies(5);
    ui->OnOpenChallengePanel();
    panel->OnPlay();
    eng->RunFor(3, kDt);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(ui->mainMenu->activeSelf());
    EXPECT_FALSE(panel->starting());
}

struct ChallengeVideoTest : ChallengeTest {
    // Set in the constructor because SetUp boots the game, and the flag has to be in place by
    // then.
    ChallengeVideoTest() { withAds = true; }
};

TEST_F(ChallengeVideoTest, PlayClosesAfterASecondAndBuildsHalfASecondLater) {
    Enemies(5);
    ui->OnOpenChallengePanel();
    panel->OnNext();
    panel->OnNext();  // challenge 2
    ASSERT_TRUE(RunUntil([] { return AdsController::Instance()->rewarded != nullptr; }, 10)) << "no video";
    panel->OnPlay();
    // The delays count from here, when the video has paid, and not from the tap on play.
    ASSERT_TRUE(RunUntil([&] { return panel->starting(); }, 10)) << "the video never paid";
    engine::Time::SetTimeScale(0);  // the delays run on real time
    eng->RunFor(0.9f, kDt);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(ui->mainMenu->activeSelf());
    // 0.9 + 0.15 = 1.05 seconds, just past the one-second close; another 0.5 makes 1.55, just past
    // the build at 1.5.
    eng->RunFor(0.15f, kDt);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(ui->mainMenu->activeSelf());
    EXPECT_EQ(gc->ChallengeLevel(), 2);
    EXPECT_EQ(gc->playMode, PlayMode::Normal) << "the challenge is not built yet";
    eng->RunFor(0.5f, kDt);
    EXPECT_EQ(gc->playMode, PlayMode::Challenge);
    // The time scale is global, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(dc->data.level, 3) << "a challenge leaves the profile's level alone";
}

}  // namespace
