/*
 * Steps a headless engine by fixed time slices to check when coroutines and tweens advance, finish
 * or get dropped. Runner's routines write a mark between waits, so the marks show how far a
 * routine has come; tween tests count completion callbacks and read the target's position instead.
 * Changing the time scale between runs separates game time from real time. Several tests end by
 * checking that the engine's routine or tween count is back to zero, so that ended work is also
 * released.
 */
#include <gtest/gtest.h>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"

using namespace engine;

namespace {

class Runner : public ComponentOf<Runner> {
public:
    std::vector<std::string> marks;
    // One wait of each kind, in a fixed order: game time, real time, then another routine. Nested
    // has to finish before "end" is written, and it takes a frame of its own.
    Routine Sequence() {
        marks.push_back("begin");
        co_await WaitForSeconds(1);
        marks.push_back("game1");
        co_await WaitForSecondsRealtime(1);
        marks.push_back("real1");
        co_await Nested();
        marks.push_back("end");
    }
    Routine Nested() {
        co_await NextFrame();
        marks.push_back("nested");
    }
    // Switches off its own object while it is being run, so the engine has to drop the routine
    // whose step is still in progress.
    Routine SelfDeactivate() {
        co_await NextFrame();
        gameObject()->SetActive(false);
        marks.push_back("after-deactivate");  // the step runs to its next wait
        co_await NextFrame();
        marks.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
};

TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeDoesNot) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartCoroutine(r->Sequence());
    EXPECT_EQ(r->marks, (std::vector<std::string>{"begin"})) << "first step runs at once";
    Time::SetTimeScale(0);
    // Five seconds of real time pass in steps of 0.1, but scaled time stands still, so the
    // one-second wait makes no progress.
    engine.RunFor(5, 0.1f);
    EXPECT_EQ(r->marks.size(), 1u) << "game-time wait frozen";
    Time::SetTimeScale(1);
    // Slightly more than the one second waited for, so rounding in the summed steps cannot decide
    // the result.
    engine.RunFor(1.05f, 0.1f);
    EXPECT_EQ(r->marks.back(), "game1");
    // Frozen again before the second wait runs out, so only real time can complete it.
    Time::SetTimeScale(0);
    engine.RunFor(1.05f, 0.1f);
    EXPECT_EQ(r->marks.back(), "real1") << "real-time wait ignores the time scale";
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_EQ(r->marks, (std::vector<std::string>{"begin", "game1", "real1", "nested", "end"}));
    EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(RoutineTest, DeactivationEndsTheWaitEvenFromInsideTheRoutine) {
    auto* go = GameObject::Create("r");
    auto* r = go->AddComponent<Runner>();
    auto h = r->StartCoroutine(r->SelfDeactivate());
    EXPECT_TRUE(h.Running());
    engine.Step(0.1f);
    // The handle already reads as ended after the step in which the object went inactive.
    EXPECT_FALSE(h.Running());
    // Reactivation does not revive a dropped routine: "never" must stay out of the marks during
    // the following second.
    go->SetActive(true);
    engine.RunFor(1, 0.1f);
    EXPECT_EQ(r->marks, (std::vector<std::string>{"after-deactivate"}));
    // Refused while inactive.
    go->SetActive(false);
    EXPECT_FALSE(r->StartCoroutine(r->Sequence()).Running());
}

TEST_F(RoutineTest, DestroyedOwnerStopsItsRoutines) {
    auto* go = GameObject::Create("r");
    auto* r = go->AddComponent<Runner>();
    auto h = r->StartCoroutine(r->Sequence());
    // The routine is in its first one-second wait here. Running for three seconds would carry it
    // well past that if it were still alive.
    GameObject::Destroy(go);
    engine.RunFor(3, 0.1f);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(RoutineTest, TweenReachesItsEndAndCompletesOnce) {
    auto* go = GameObject::Create("t");
    int done = 0;
    // Linear easing makes the halfway value predictable: after 0.5 of 1 second, x is about half of
    // 10.
    Tweens::Move(go, {10, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    engine.RunFor(0.5f, 0.05f);
    EXPECT_NEAR(go->position().x, 5, 0.2);
    // Runs past the end of the tween, so the frames after completion would show a second callback
    // or an overshoot.
    engine.RunFor(1, 0.05f);
    EXPECT_FLOAT_EQ(go->position().x, 10);
    EXPECT_EQ(done, 1);
}

TEST_F(RoutineTest, KillWithAndWithoutComplete) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    int doneA = 0, doneB = 0;
    Tween ta = Tweens::Move(a, {10, 0}, 1).OnComplete([&] { ++doneA; });
    Tween tb = Tweens::Move(b, {10, 0}, 1).OnComplete([&] { ++doneB; });
    engine.Step(0.1f);
    // Killing with true jumps to the end value and fires the callback. With false the target stays
    // where the first 0.1 seconds brought it, and the callback is lost.
    ta.Kill(true);
    tb.Kill(false);
    engine.RunFor(2, 0.1f);
    EXPECT_FLOAT_EQ(a->position().x, 10);
    EXPECT_EQ(doneA, 1);
    EXPECT_LT(b->position().x, 10);
    EXPECT_EQ(doneB, 0);
    EXPECT_FALSE(ta.IsActive());
}

// The target vanishes partway through. The tween must be removed without reporting completion,
// since it never reached its end value.
TEST_F(RoutineTest, TweenOfADestroyedTargetEndsQuietly) {
    auto* go = GameObject::Create("t");
    int done = 0;
    Tweens::Scale(go, 3, 1).OnComplete([&] { ++done; });
    engine.Step(0.1f);
    GameObject::Destroy(go);
    engine.RunFor(2, 0.1f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(engine.tweens().Count(), 0u);
}

TEST_F(RoutineTest, DelayedCallOnGameOrRealTime) {
    int game = 0, real = 0;
    Tweens::DelayedCall(1, [&] { ++game; });
    // The third argument selects real time, so this call fires during the two frozen seconds while
    // the other has not begun to count.
    Tweens::DelayedCall(1, [&] { ++real; }, true);
    Time::SetTimeScale(0);
    engine.RunFor(2, 0.1f);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1);
    engine.RunFor(1.1f, 0.1f);
    EXPECT_EQ(game, 1);
}

}  // namespace
