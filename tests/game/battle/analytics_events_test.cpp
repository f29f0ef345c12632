/*
 * Records the analytics events raised while a level starts, checking that normal play reports its
 * number once and challenge play sends no start event.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "engine/analytics/Analytics.h"

namespace {

class LevelStartEvent : public BattleFixture {
protected:
    std::vector<engine::AnalyticsEvent> events;
    void Listen() {
        // The listener may capture this because TearDown resets the engine before the events
        // vector is destroyed.
        engine::Analytics::Of(*eng).AddListener([this](const engine::AnalyticsEvent& e) { events.push_back(e); });
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& e : events) n += e.name == name;
        return n;
    }
};

TEST_F(LevelStartEvent, NormalLevelsReportTheirNumberChallengesReportNothing) {
    const std::string one = Level(1, 10, "[[\"1_3\"],[\"1_5\"]]");
    // Position 0 holds the intro level, so the copies begin at 1 and reach 5.
    Build("[" + one + "," + one + "," + one + "," + one + "," + one + "]", 5);
    utils->levelChallengeData = utils->levelData;
    Listen();
    Play(5);
    // Asserted, since back() on an empty vector is undefined.
    ASSERT_EQ(Count("level_start"), 1);
    EXPECT_EQ(events.back().parameter, "level");
    EXPECT_EQ(events.back().value, 5);
    events.clear();
    Play(1, PlayMode::Challenge);
    EXPECT_EQ(Count("level_start"), 0);
}

}  // namespace
