/*
 * Plays one-floor levels to the win and measures how long the hero's final HP was readable before
 * the win screen covered it. Each frame samples the label until the screen opens or ten seconds
 * pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/battle/Player.h"
#include "game/battle/templates/BattleLabel.h"
#include "game_fixture.h"

using namespace presentation_test;

namespace {

struct WinTiming : GameFixture {};

// The win screen opens only once the winning drop has played out: the hero's label shows his
// final HP and has stood there a moment.
TEST_F(WinTiming, TheWinScreenWaitsForTheFinalHpToBeSeen) {
    struct Case {
        const char* what;
        const char* floor;
        const char* finalHp;
    };
    // The hero starts with 5: the monster gives 5 + 1 = 6, the weapon 5 + 3 = 8, and the trap 5 -
    // 2 = 3.
    const Case cases[] = {
        {"the last monster absorbed", "1_1", "6"},
        {"the last floor a weapon", "51_3", "8"},
        {"the last floor a trap", "4_2", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(std::string(R"([{"level":1,"target":1,"details":{"base":5,"tower":[[")") + c.floor + R"("]]}}])", 1);
        StartLevel();
        Drop(1, 0);
        float shownFor = -1, t = 0;
        std::string lastSeen;
        while (win->opened == 0 && t < 10) {
            Step();
            t += kDt;
            if (win->opened) break;
            Player* hero = gc->player.Get();
            ASSERT_NE(hero, nullptr) << "the hero went before the win screen opened";
            lastSeen = hero->txtHp->text;
            // -1 means the final HP is not in view. The first matching frame sets 0, later ones
            // add a frame's time, and any other text starts over.
            shownFor = lastSeen == c.finalHp ? (shownFor < 0 ? 0 : shownFor + kDt) : -1;
        }
        ASSERT_EQ(win->opened, 1) << "no win screen";
        EXPECT_EQ(lastSeen, c.finalHp) << "the win screen covered a count still running";
        EXPECT_GE(shownFor, 0.5f) << "the final HP was not in view for a moment";
    }
}

}  // namespace
