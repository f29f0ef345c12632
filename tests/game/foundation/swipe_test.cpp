/*
 * Checks how presses and releases become swipe or press events, and how those events reach their
 * listeners. A swipe zone reports a swipe in two ways, through its own ZoneSwiped event and
 * through the global event bus, and the first test listens to both. The bus is then tested alone
 * for delivery by type and for duplicate registration. The last test feeds touch phases to the
 * controller and reads the swipes it recognises from the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/foundation/KVEasyController.h"
#include "game/foundation/KVEventManager.h"
#include "game/foundation/KVMaths.h"
#include "game/foundation/KVSwipeZone.h"

using namespace Corvane::Tools;
using engine::Vec2;

namespace {

// Stores a copy of each event, so the tests can inspect them after the gesture is over.
struct Recorder : KVEventListener<KVSwipeEvent> {
    std::vector<KVSwipeEvent> got;
    void OnKVEvent(const KVSwipeEvent& e) override { got.push_back(e); }
};

TEST(Swipe, DirectionsAndAnglesOnScreen) {
    // Angles run counter-clockwise from the right: going from (100, 100) to (100, 40) lowers y by
    // 60, which is up on screen and gives 90, not 270.
    struct Case { Vec2 release; KVPossibleSwipeDirections dir; float angle; };
    // Screen pixels with y down: "up" on screen is a smaller y.
    for (const Case& c : std::vector<Case>{{{160, 100}, KVPossibleSwipeDirections::Right, 0},
                                           {{100, 40}, KVPossibleSwipeDirections::Up, 90},
                                           {{100, 160}, KVPossibleSwipeDirections::Down, 270},
                                           {{40, 100}, KVPossibleSwipeDirections::Left, 180}}) {
        KVSwipeZone zone;
        Recorder rec;
        KVEventManager::AddListener<KVSwipeEvent>(&rec);
        int raised = 0;
        zone.ZoneSwiped.AddListener([&](KVSwipeEvent) { ++raised; });
        zone.PressAt({100, 100});
        zone.ReleaseAt(c.release);
        // The bus was given a pointer to a local object, so it is removed before the object goes
        // out of scope.
        KVEventManager::RemoveListener<KVSwipeEvent>(&rec);
        ASSERT_EQ(rec.got.size(), 1u);
        EXPECT_EQ(rec.got[0].SwipeDirection, c.dir);
        EXPECT_NEAR(rec.got[0].SwipeAngle, c.angle, 0.01);
        EXPECT_EQ(raised, 1);
    }
}

TEST(Swipe, ShortGesturesArePressesOrNothing) {
    KVSwipeZone zone;
    int swipes = 0, presses = 0;
    zone.ZoneSwiped.AddListener([&](KVSwipeEvent) { ++swipes; });
    zone.ZonePressed.AddListener([&] { ++presses; });
    zone.PressAt({0, 0});
    zone.ReleaseAt({30, 0});
    // A gesture of 5 units is a press and the 60 units used above are a swipe; 30 lies between the
    // two limits and raises neither event.
    EXPECT_EQ(swipes + presses, 0) << "30 units: neither";
    zone.PressAt({0, 0});
    zone.ReleaseAt({5, 0});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(swipes, 0);
}

TEST(Swipe, BusDeliversOnlyToItsTypeAndIgnoresDuplicates) {
    Recorder rec;
    KVEventManager::AddListener<KVSwipeEvent>(&rec);
    KVEventManager::AddListener<KVSwipeEvent>(&rec);
    EXPECT_TRUE(KVEventManager::SubscriptionExists(typeid(KVSwipeEvent), &rec));
    KVEventManager::TriggerEvent(KVGameEvent("nobody listens"));
    KVEventManager::TriggerEvent(KVSwipeEvent(KVPossibleSwipeDirections::Up, 90, 60, {}, {}));
    // One removal is enough although the listener was added twice.
    KVEventManager::RemoveListener<KVSwipeEvent>(&rec);
    EXPECT_EQ(rec.got.size(), 1u);
    EXPECT_FALSE(KVEventManager::SubscriptionExists(typeid(KVSwipeEvent), &rec));
    EXPECT_FLOAT_EQ(KVMaths::AngleBetween({0, 0}, {1, 0}), 0);
}

TEST(EasyController, LogsSwipesWithTheirExactTexts) {
    engine::LogCapture log;
    KVEasyController c;
    // The phases come in the order of a real touch, and each gesture moves 100 units along one
    // axis only.
    auto swipe = [&](Vec2 from, Vec2 to) {
        c.HandleTouch(static_cast<int>(engine::TouchPhase::Began), from, 1);
        c.HandleTouch(static_cast<int>(engine::TouchPhase::Moved), to, 1);
        c.HandleTouch(static_cast<int>(engine::TouchPhase::Ended), to, 1);
    };
    swipe({100, 100}, {200, 100});
    swipe({100, 100}, {0, 100});
    swipe({100, 100}, {100, 0});
    swipe({100, 100}, {100, 200});
    EXPECT_EQ(log.Count("right swipe..."), 1);
    EXPECT_EQ(log.Count("left  swipe..."), 1);
    EXPECT_EQ(log.Count("up  swipe..."), 1);
    EXPECT_EQ(log.Count("down  swipe..."), 1);
}

}  // namespace
