/*
 * The reminder component is run against a notification service held in memory, with the device
 * clock set one minute before midnight so that "tomorrow" is a real change of date. The first
 * engine step makes the schedule and application pauses make it anew. The last test uses the
 * service alone and checks that its file carries the schedule over.
 */
#include <gtest/gtest.h>

#include <set>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/notifications/NotificationService.h"
#include "game/services/PushNotification.h"

using namespace engine;

namespace {

class PushTest : public ::testing::Test {
protected:
    PushTest() {
        engine.SetService<NotificationService>(service);
        push = GameObject::Create("push")->AddComponent<PushNotification>();
        // Titles and texts are paired by index and must be set before the first step, which
        // schedules them.
        push->title = {"Come back!", "Towers await", "Gold is waiting"};
        push->describe = {"a", "b", "c"};
    }
    std::shared_ptr<headless::HeadlessDevice> device =
        std::make_shared<headless::HeadlessDevice>(DateTime::FromFields(2026, 3, 9, 23, 59, 0), false);
    Engine engine{EngineOptions{"", device}};
    std::shared_ptr<NotificationService> service = std::make_shared<NotificationService>();
    PushNotification* push;
};

TEST_F(PushTest, ThreeEveningsStartingTomorrowEachTitleOnce) {
    engine.Step(0.016f);  // Start: channel and schedule
    ASSERT_EQ(service->channels().size(), 1u);
    EXPECT_EQ(service->channels()[0].id, "channel_id");
    const auto& s = service->scheduled();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].fireTime, DateTime::FromFields(2026, 3, 10, 19, 30, 0)) << "23:59 schedules tomorrow evening";
    EXPECT_EQ(s[1].fireTime, DateTime::FromFields(2026, 3, 11, 19, 30, 0));
    EXPECT_EQ(s[2].fireTime, DateTime::FromFields(2026, 3, 12, 19, 30, 0));
    std::set<std::string> titles;
    for (auto& n : s) {
        titles.insert(n.title);
        EXPECT_EQ(n.channel, "channel_id");
        EXPECT_EQ(n.smallIcon, "icon_small");
        // Looks up the title's index and expects the text at the same index: "Towers await" is at
        // 1 and goes with "b".
        EXPECT_EQ(push->describe[static_cast<size_t>(std::find(push->title.begin(), push->title.end(), n.title) - push->title.begin())], n.text);
    }
    EXPECT_EQ(titles.size(), 3u);
}

TEST_F(PushTest, PausesReplaceTheScheduleAndResumeDoesNothing) {
    engine.Step(0.016f);
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.SendApplicationPause(true);
    // If pauses added to the schedule, the start and two pauses would leave 9.
    EXPECT_EQ(service->scheduled().size(), 3u);
}

TEST(NotificationService, ScheduleSurvivesARestartAndDropsUnknownChannels) {
    std::string path = std::string(std::getenv("QM_TEST_TMP") ? std::getenv("QM_TEST_TMP") : "/tmp") + "/notif-test.json";
    // A file left by an earlier run would add to the count below.
    std::remove(path.c_str());
    {
        // The inner scope ends the first service before the second reads the file.
        NotificationService s(path);
        s.RegisterChannel({"channel_id", "Default Channel", "Generic notifications", 4});
        EXPECT_TRUE(s.SendNotification({"t", "x", "icon_small", "icon_large", "channel_id", DateTime::FromFields(2027, 1, 1, 19, 30)}));
        EXPECT_FALSE(s.SendNotification({"t", "x", "icon_small", "icon_large", "nope", DateTime()}));
    }
    NotificationService again(path);
    // Only the accepted notification returns, without its channel being registered again.
    ASSERT_EQ(again.scheduled().size(), 1u);
    EXPECT_EQ(again.scheduled()[0].fireTime, DateTime::FromFields(2027, 1, 1, 19, 30));
}

}  // namespace
