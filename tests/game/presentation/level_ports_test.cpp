// The level and the catalogues reach the controllers above them only through their ports
// (LevelHud, ConfigKeySource). With a port's lookup taken away, what it served is never reached
// and nothing fails for its absence; with it, the controller is reached, or made, at the moment
// the game always made it.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "game/battle/LevelHud.h"
#include "game/data/ConfigKeySource.h"
#include "game/services/ServicesController.h"
#include "game_fixture.h"

using namespace presentation_test;

namespace {

// Takes a port's lookup away for the scope (when asked) and puts it back after.
template <class Port>
struct Unplugged {
    typename Port::Lookup saved = Port::Installed();
    explicit Unplugged(bool unplug) {
        if (unplug) Port::Install(nullptr);
    }
    ~Unplugged() { Port::Install(saved); }
};

// Hero 10 against one monster of the given HP, then (bossHp > 0) the giant boss.
std::string OneTower(int monsterHp, int bossHp = 0) {
    const std::string towers = "[[\"1_" + std::to_string(monsterHp) + "\"]" +
                               (bossHp > 0 ? ",[\"3_" + std::to_string(bossHp) + "\"]" : "") + "]";
    return std::string(R"([{"level":1,"target":)") + (bossHp > 0 ? "2" : "1") +
           R"(,"details":{"base":10,"baseitem":"","lock":"","hiddenitem":{"item":"0_0","monsterRequire":0},"tower":)" +
           towers + "}}]";
}

struct LevelPorts : GameFixture {};

TEST_F(LevelPorts, EnteredAtTheGameplaySceneTheCataloguesBringUpTheServicesInTheFirstFrame) {
    for (bool unplug : {false, true}) {
        SCOPED_TRACE(unplug ? "no configuration keys port" : "configuration keys port installed");
        Unplugged<ConfigKeySource> port(unplug);
        Boot(OneTower(5));
        // Nothing else in the gameplay scene asks for the services before a level starts.
        EXPECT_EQ(ServicesController::HasInstance(), !unplug);
    }
}

TEST_F(LevelPorts, ALevelEndsWhetherOrNotAHudIsThereToBeTold) {
    struct Case {
        const char* what;
        int monsterHp;
        bool won;
    };
    const Case cases[] = {{"won", 5, true}, {"lost", 50, false}};
    for (const Case& c : cases) {
        for (bool unplug : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (unplug ? ", no HUD" : ", with the HUD"));
            Unplugged<LevelHud> port(unplug);
            Boot(OneTower(c.monsterHp));
            StartLevel();
            EXPECT_EQ(ui->gameplay->activeSelf(), !unplug) << "the level HUD shows";
            Drop(1, 0);
            ASSERT_TRUE(RunUntil([&] { return !gc->LevelRunning(); }, 20)) << "the level never ended";
            EXPECT_EQ(gc->checkingWin, c.won);
            EXPECT_EQ(win->opened, c.won && !unplug ? 1 : 0);
            EXPECT_EQ(lose->opened, !c.won && !unplug ? 1 : 0);
        }
    }
}

TEST_F(LevelPorts, TheDuelCountsTapsWithoutAHudToShowThem) {
    for (bool unplug : {false, true}) {
        SCOPED_TRACE(unplug ? "no HUD" : "with the HUD");
        Unplugged<LevelHud> port(unplug);
        Boot(OneTower(5, 12));
        StartLevel();
        Drop(1, 0);
        ASSERT_TRUE(RunUntil([&] { return gc->FightingBoss(); }, 20)) << "the duel never got ready";
        for (int i = 0; i < 3; ++i) Tap();
        EXPECT_EQ(gc->TapCount(), 3);
        EXPECT_EQ(ui->txtTapCount->text == "3", !unplug) << "the duel's tap counter";
    }
}

}  // namespace
