/*
 * Runs animated figures inside a headless engine and checks what they report, pose and draw. The
 * shared fixture installs the figure system and parses one test figure; its helper builds a figure
 * on a new object and subscribes listeners that append to a string log. A test then sets an
 * animation on track 0, steps the engine by chosen frame lengths, and compares the log, the track
 * entry's time and the bone values with numbers worked out by hand. Drawing goes to a capturing
 * renderer, so shapes are checked as points and colours. Cases that need a different system order,
 * or no engine at all, set up what they use themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/Figure.h"
#include "engine/figure/FigureLibrary.h"
#include "engine/figure/FigureRagdoll.h"
#include "engine/figure/FigureSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "figure_test_support.h"

using namespace engine;

namespace {

// GoogleTest constructs a new fixture object for each test, so the engine, the parsed data and the
// log start fresh and nothing recorded by one test reaches the next.
class FigureTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    // Holds the parsed figure for the length of a test. Figures are handed the raw pointer from
    // it, so it must not be reset while they are being stepped.
    std::shared_ptr<FigureData> data;
    std::vector<std::string> log;  // "event:<anim>:<name>" and "complete:<anim>", in delivery order

    // A failed ASSERT here is fatal, and GoogleTest then skips the test body, so tests may use
    // data without checking it. The parser's own message is printed as the reason.
    void SetUp() override {
        InstallFigureSystem(engine);
        std::string err;
        data = FigureData::Parse(figure_test::kTestFigure, &err);
        ASSERT_TRUE(data) << err;
    }

    // The order matters: the data has to be set before Initialize can build a skeleton and state
    // from it, and Listen comes last because a forced Initialize drops existing subscriptions.
    Figure* MakeFigure(const std::string& name = "Figure") {
        GameObject* go = GameObject::Create(name);
        auto* f = go->AddComponent<Figure>();
        f->SetData(data.get());
        f->Initialize(true);
        Listen(f);
        return f;
    }

    // Both callbacks write to the same vector, which is what lets a test check the order of events
    // relative to completions, and not just their number. A second call on the same figure would
    // log everything twice.
    void Listen(Figure* f) {
        f->onEvent([this](const std::string& a, const std::string& e) { log.push_back("event:" + a + ":" + e); });
        f->onComplete([this](const std::string& a) { log.push_back("complete:" + a); });
    }

    // Rounds the frame count because the float quotient may land just below a whole number, and
    // truncating would then lose a frame. 3.0 at 0.25 gives 12 steps. When dt does not divide
    // total evenly, the time simulated differs from total; dt must not be zero.
    void RunFrames(float total, float dt) {
        int n = static_cast<int>(std::lround(total / dt));
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

TEST_F(FigureTest, EventsFireOnceInTimeOrderBeforeTheCompletionAtAnyFrameLength) {
    const std::vector<std::string> expected = {"event:swing:start", "event:swing:quarter", "event:swing:a",
                                               "event:swing:b",     "event:swing:end",     "complete:swing"};
    // From 720 tiny frames down to a single 3 s frame that runs past the whole one-second
    // animation. In that last case all five events and the completion have to come out of one
    // Step, still in time order.
    for (float dt : {1.0f / 240, 1.0f / 60, 0.1f, 0.25f, 0.5f, 3.0f}) {
        log.clear();
        Figure* f = MakeFigure();
        f->state().SetAnimation(0, "swing", false);
        RunFrames(3.0f, dt);
        EXPECT_EQ(log, expected) << "dt " << dt;
        // A finished one-shot holds its last pose and stays the current entry.
        ASSERT_NE(f->state().GetCurrent(0), nullptr);
        EXPECT_TRUE(f->state().GetCurrent(0)->IsComplete());
        EXPECT_FLOAT_EQ(f->state().GetCurrent(0)->time(), 1.0f);
        GameObject::Destroy(f->gameObject());
        // A frame of zero length follows the destroy, so the next pass begins with the old figure
        // gone and no time added. Otherwise two figures could write to the same log.
        engine.Step(0);
    }
}

TEST_F(FigureTest, EventsWaitForTheirTimeAndNotAFrameEarlier) {
    Figure* f = MakeFigure();
    f->state().SetAnimation(0, "swing", false);
    // The step lengths are sums of powers of two, so the track time is exact in float: 0.125 +
    // 0.0625 + 0.0625 is precisely 0.25. That lets the test show that an event fires when the time
    // equals its key, without needing to pass it.
    engine.Step(0.125f);
    EXPECT_EQ(log, std::vector<std::string>{"event:swing:start"});
    engine.Step(0.0625f);  // 0.1875: still before the quarter
    EXPECT_EQ(log.size(), 1u);
    engine.Step(0.0625f);  // exactly 0.25
    EXPECT_EQ(log.back(), "event:swing:quarter");
    engine.Step(0.6875f);  // 0.9375: both halves, not the end
    EXPECT_EQ(log.back(), "event:swing:b");
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(FigureTest, ALoopCompletesAtTheEndOfEveryLoopWithItsEventsBefore) {
    // 1.25 s of a 0.5 s loop with an event at 0.2: two loops complete, the third has had its event.
    const std::vector<std::string> expected = {"event:spin:tick", "complete:spin", "event:spin:tick", "complete:spin",
                                               "event:spin:tick"};
    // The same 1.25 s as 100, 10 and 1 frames. The single frame crosses the loop end twice, so
    // events and completions must be produced per loop and not per frame.
    for (float dt : {1.0f / 80, 0.125f, 1.25f}) {
        log.clear();
        Figure* f = MakeFigure();
        f->state().SetAnimation(0, "spin", true);
        RunFrames(1.25f, dt);
        EXPECT_EQ(log, expected) << "dt " << dt;
        EXPECT_EQ(f->state().GetCurrent(0)->completedLoops(), 2) << "dt " << dt;
        // Time left after two loops is 1.25 - 2 x 0.5 = 0.25. The tolerance allows for rounding
        // built up over 100 additions and the wraps.
        EXPECT_NEAR(f->state().GetCurrent(0)->time(), 0.25f, 1e-4f) << "dt " << dt;
        GameObject::Destroy(f->gameObject());
        engine.Step(0);
    }
}

// A loop of length zero would fit into a positive frame infinitely often, so wrapping by repeated
// subtraction would never end. The rule checked is one completion per frame when looping, and a
// single completion over six frames when not.
TEST_F(FigureTest, AZeroLengthAnimationCompletesWithoutHanging) {
    Figure* f = MakeFigure();
    f->state().SetAnimation(0, "empty", true);
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"complete:empty", "complete:empty"}));
    log.clear();
    f->state().SetAnimation(0, "empty", false);
    RunFrames(0.1f, 1.0f / 60);
    EXPECT_EQ(log, std::vector<std::string>{"complete:empty"});
}

TEST_F(FigureTest, AHandlerThatStartsAnotherAnimationDropsWhatTheOldOneStillHadQueued) {
    Figure* f = MakeFigure();
    // Calls SetAnimation from inside the delivery of the entry it replaces, so the state must
    // notice the switch before it hands out the next queued event.
    f->onEvent([f](const std::string&, const std::string& e) {
        if (e == "quarter") f->state().SetAnimation(0, "spin", true);
    });
    f->state().SetAnimation(0, "swing", false);
    engine.Step(0.6f);  // passes start, quarter, a and b in one frame; the switch happens on quarter
    EXPECT_EQ(log, (std::vector<std::string>{"event:swing:start", "event:swing:quarter"}));
    EXPECT_EQ(f->state().GetCurrent(0)->name(), "spin");
    // The new entry is still at zero: what remained of the 0.6 s frame after "quarter" is not
    // carried over into it.
    EXPECT_FLOAT_EQ(f->state().GetCurrent(0)->time(), 0.0f);
    engine.Step(0.3f);  // spin starts from its beginning the next frame
    EXPECT_EQ(log.back(), "event:spin:tick");
    // Counts over the whole log, which also rules out that the dropped events were merely
    // postponed to the later frame.
    EXPECT_EQ(std::count(log.begin(), log.end(), "event:swing:a"), 0);
}

TEST_F(FigureTest, ReinitialisingDropsEverySubscription) {
    Figure* f = MakeFigure();
    f->Initialize(false);  // already built from this data: nothing changes
    f->state().SetAnimation(0, "swing", false);
    engine.Step(0.3f);
    // These are "start" and "quarter", the events up to 0.3 s, and they arrive through
    // subscriptions that an unforced Initialize left in place.
    EXPECT_EQ(log.size(), 2u);

    log.clear();
    f->Initialize(true);
    EXPECT_EQ(f->state().GetCurrent(0), nullptr);
    EXPECT_EQ(f->state().SubscriptionCount(), 0u);
    f->state().SetAnimation(0, "swing", false);
    // Two seconds is long enough for all five events and the completion, so an empty log means
    // that no old handler was moved to the new state.
    engine.Step(2.0f);
    EXPECT_TRUE(log.empty());

    // New subscriptions on the new state are delivered exactly once each.
    int events = 0;
    f->onEvent([&](const std::string&, const std::string&) { ++events; });
    f->state().SetAnimation(0, "swing", false);
    engine.Step(2.0f);
    EXPECT_EQ(events, 5);
}

// The forced rebuild replaces the state whose queue is being delivered at that moment. Delivery
// therefore has to stop when the handler returns, and the new state begins with no animation and
// no subscriptions.
TEST_F(FigureTest, AHandlerMayRebuildTheFigureMidDelivery) {
    Figure* f = MakeFigure();
    f->onEvent([f](const std::string&, const std::string& e) {
        if (e == "start") f->Initialize(true);
    });
    f->state().SetAnimation(0, "swing", false);
    engine.Step(2.0f);
    // The rest of the old state's queue went with it.
    EXPECT_EQ(log, std::vector<std::string>{"event:swing:start"});
    EXPECT_EQ(f->state().GetCurrent(0), nullptr);
    // There is nothing left to check by value here; the step exercises the rebuilt figure with an
    // empty track.
    engine.Step(1.0f);
}

TEST_F(FigureTest, SwitchingAnimationsPutsWhatTheOldOnePosedBackToSetup) {
    Figure* f = MakeFigure();
    f->state().SetAnimation(0, "swing", false);
    engine.Step(2.0f);
    Bone* arm = f->FindBone("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_NEAR(arm->rotation, 90, 1e-3);
    EXPECT_NEAR(arm->y, 2, 1e-3);
    f->state().SetAnimation(0, "wave", true);  // keys only the hand
    engine.Step(0.1f);
    // "wave" has no keys for the arm, so nothing in it would overwrite the 90 degrees and the
    // offset of 2 left by "swing". They return to zero because the switch resets what the old
    // animation had posed.
    EXPECT_NEAR(arm->rotation, 0, 1e-3);
    EXPECT_NEAR(arm->y, 0, 1e-3);
    EXPECT_GT(f->FindBone("hand")->rotation, 0);
    // Clearing and returning to the setup pose, as the game's SetAnim does with both flags.
    f->skeleton().SetToSetupPose();
    f->state().ClearTracks();
    EXPECT_EQ(f->FindBone("hand")->rotation, 0);
    EXPECT_EQ(f->state().GetCurrent(0), nullptr);
}

// Blending affects the world transform that is shown, not the bone's local values. The starting
// point is the pose last displayed, so it must survive both the return to setup and the clearing
// of the tracks that precede the new animation.
TEST_F(FigureTest, ANewAnimationBlendsInFromTheShownPose) {
    Figure* f = MakeFigure();
    f->mixDuration = 0.2f;
    f->state().SetAnimation(0, "swing", false);
    engine.Step(2.0f);  // arm at 90 degrees, moved up by 2
    Bone* arm = f->FindBone("arm");
    // As the game does: back to the setup pose, tracks cleared, the next animation set.
    f->skeleton().SetToSetupPose();
    f->state().ClearTracks();
    f->state().SetAnimation(0, "wave", true);
    // 0.1 s into a 0.2 s blend gives a weight of one half, so 90 degrees shows as 45 and the
    // height of 2 shows as 1.
    engine.Step(0.1f);
    // Half way, what is shown lies between the old pose and the setup pose "wave" leaves the
    // arm in; the bone's own values are already the animation's.
    EXPECT_NEAR(arm->worldRotation(), 45, 1e-3);
    EXPECT_NEAR(arm->position().y, 1, 1e-3);
    EXPECT_NEAR(arm->rotation, 0, 1e-3);
    engine.Step(0.1f);
    EXPECT_NEAR(arm->worldRotation(), 0, 1e-3);
    EXPECT_NEAR(arm->position().y, 0, 1e-3);
    EXPECT_FALSE(f->state().mixing());
    // With no blending the change shows at once.
    f->mixDuration = 0;
    f->state().SetAnimation(0, "swing", false);
    engine.Step(0.5f);
    // This 45 is the value "swing" itself has at 0.5 s, not a blend, although the number matches
    // the half-way check above.
    EXPECT_NEAR(arm->worldRotation(), 45, 1e-3);
    f->state().SetAnimation(0, "wave", true);
    engine.Step(0.01f);
    EXPECT_NEAR(arm->worldRotation(), 0, 1e-3);
}

TEST_F(FigureTest, UnknownAnimationIsRefusedWithALogLine) {
    Figure* f = MakeFigure();
    LogCapture capture;
    EXPECT_EQ(f->state().SetAnimation(0, "nope", true), nullptr);
    EXPECT_TRUE(capture.Contains("nope"));
    EXPECT_EQ(f->state().SetAnimation(-1, "swing", true), nullptr);
    // An index this large must be turned down before any track storage grows to reach it; the
    // track count of zero below confirms that none was made.
    EXPECT_EQ(f->state().SetAnimation(1 << 30, "swing", true), nullptr);
    EXPECT_EQ(f->state().TrackCount(), 0);
    EXPECT_EQ(f->state().GetCurrent(0), nullptr);
    EXPECT_EQ(data->EventCount("nope"), 0);
    EXPECT_EQ(data->EventCount("swing"), 5);
}

// Two figures run side by side under one game time scale: one multiplies it by its own timeScale,
// the other ignores it through unscaledTime.
TEST_F(FigureTest, FigureTimeScaleAndGameTimeScaleMultiply) {
    Figure* fast = MakeFigure("fast");
    fast->timeScale = 2;
    Figure* realtime = MakeFigure("realtime");
    realtime->unscaledTime = true;
    fast->state().SetAnimation(0, "swing", false);
    realtime->state().SetAnimation(0, "swing", false);
    Time::SetTimeScale(0.5f);
    engine.Step(0.4f);
    EXPECT_NEAR(fast->state().GetCurrent(0)->time(), 0.4f, 1e-5f);      // 0.4 x 0.5 x 2
    EXPECT_NEAR(realtime->state().GetCurrent(0)->time(), 0.4f, 1e-5f);  // real time
    Time::SetTimeScale(0);
    engine.Step(0.4f);
    EXPECT_NEAR(fast->state().GetCurrent(0)->time(), 0.4f, 1e-5f);  // frozen
    EXPECT_NEAR(realtime->state().GetCurrent(0)->time(), 0.8f, 1e-5f);
    // The scale is set through a static call and not on this test's engine, so it is put back to
    // normal for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(FigureTest, StartAnimationPlaysWhenShownWithNothingPlaying) {
    GameObject* go = GameObject::Create("hand");
    go->SetActive(false);
    auto* f = go->AddComponent<Figure>();
    f->SetData(data.get());
    f->Initialize(true);
    f->startAnimation = "spin";  // set after initialising, as a template builder may
    // Setting startAnimation on a hidden figure starts nothing by itself; the activation below
    // does, within SetActive and without a Step.
    EXPECT_EQ(f->state().GetCurrent(0), nullptr);
    go->SetActive(true);
    ASSERT_NE(f->state().GetCurrent(0), nullptr);
    EXPECT_EQ(f->state().GetCurrent(0)->name(), "spin");
    // Shown again while something else plays: that keeps playing.
    f->state().SetAnimation(0, "wave", true);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(f->state().GetCurrent(0)->name(), "wave");
}

TEST_F(FigureTest, InactiveFiguresDoNotAdvance) {
    Figure* f = MakeFigure();
    f->state().SetAnimation(0, "swing", false);
    f->gameObject()->SetActive(false);
    engine.Step(0.5f);
    EXPECT_FLOAT_EQ(f->state().GetCurrent(0)->time(), 0.0f);
    f->gameObject()->SetActive(true);
    engine.Step(0.5f);
    // Reads 0.5 and not 1.0: time that passes while the object is inactive is not saved up and
    // applied on return.
    EXPECT_FLOAT_EQ(f->state().GetCurrent(0)->time(), 0.5f);
}

// Attachments are compared by address, so composing skins and applying the result must keep
// pointing at the attachments owned by the figure data, even though the skin itself is copied.
TEST_F(FigureTest, SkinsComposeFromNamedParts) {
    Figure* f = MakeFigure();
    Slot* hand = f->skeleton().FindSlot("hand");
    Slot* arm = f->skeleton().FindSlot("arm");
    const Attachment* defaultGlove = hand->attachment;
    const Attachment* defaultStick = arm->attachment;
    ASSERT_NE(defaultGlove, nullptr);

    Skin custom("custom-skin");
    custom.AddSkin(*data->FindSkin("head/head_1"));
    custom.AddSkin(*data->FindSkin("weapon/weapon_2"));
    f->SetSkin(custom);
    EXPECT_EQ(hand->attachment, data->FindSkin("head/head_1")->GetAttachment(hand->index, "glove"));
    EXPECT_EQ(arm->attachment, data->FindSkin("weapon/weapon_2")->GetAttachment(arm->index, "stick"));
    EXPECT_NE(hand->attachment, defaultGlove);
    // A slot the skin says nothing about shows the default skin's attachment.
    EXPECT_EQ(f->skeleton().FindSlot("back")->attachment, data->defaultSkin().GetAttachment(0, "plate"));

    // A later part replaces an earlier one for the same slot.
    custom.AddSkin(*data->FindSkin("weapon/weapon_3"));
    f->SetSkin(custom);
    EXPECT_EQ(arm->attachment, data->FindSkin("weapon/weapon_3")->GetAttachment(arm->index, "stick"));

    // The figure keeps its own copy: changing the local skin afterwards changes nothing.
    custom.Clear();
    EXPECT_EQ(arm->attachment, data->FindSkin("weapon/weapon_3")->GetAttachment(arm->index, "stick"));

    // An attachment hidden by an animation comes back through the applied skin.
    f->state().SetAnimation(0, "wave", false);
    engine.Step(0.1f);
    EXPECT_EQ(hand->attachment, nullptr);
    engine.Step(0.2f);
    EXPECT_EQ(hand->attachment, data->FindSkin("head/head_1")->GetAttachment(hand->index, "glove"));

    // The empty skin has the same name as the one already applied, so SetSkin must go by content
    // and not skip the change because the names match. With no parts in it, the arm falls back to
    // the default stick.
    f->SetSkin(Skin("custom-skin"));
    EXPECT_EQ(arm->attachment, defaultStick);
    EXPECT_EQ(data->CountSkinsContaining("weapon"), 2);
    EXPECT_EQ(data->SkinNames().front(), "default");
}

TEST_F(FigureTest, BoneWorldTransformsFollowTheHierarchyAndTheObject) {
    Figure* f = MakeFigure();
    f->state().SetAnimation(0, "swing", false);
    // The animation lasts one second and holds its last pose. The arm starts at (1, 0) with the
    // hand one unit along it; raised by 2 and turned 90 degrees, it puts the hand at (1, 3).
    engine.Step(5.0f);  // arm rotated 90 and moved up by 2
    Bone* hand = f->FindBone("hand");
    EXPECT_NEAR(hand->position().x, 1, 1e-4);
    EXPECT_NEAR(hand->position().y, 3, 1e-4);
    EXPECT_NEAR(hand->worldRotation(), 90, 1e-3);

    GameObject* go = f->gameObject();
    go->SetPosition({10, -5});
    go->SetLocalScale(2);
    // The object's scale applies before its position: 10 + 2 x 1 = 12 and -5 + 2 x 3 = 1.
    Vec2 w = f->BoneWorldPosition(*hand);
    EXPECT_NEAR(w.x, 12, 1e-3);
    EXPECT_NEAR(w.y, 1, 1e-3);

    // The results are read without a Step in between, so the flip has to show in the bone
    // transforms at once. In the world the hand moves to 10 - 2 x 1 = 8.
    f->SetFlipX(true);  // faces the other way: x mirrored in figure space
    EXPECT_NEAR(hand->position().x, -1, 1e-4);
    EXPECT_NEAR(f->BoneWorldPosition(*hand).x, 8, 1e-3);
}

TEST_F(FigureTest, BoneFollowerSitsOnItsBoneTheSameFrame) {
    Figure* f = MakeFigure();
    f->gameObject()->SetPosition({5, 0});
    GameObject* marker = GameObject::Create("marker");
    auto* follower = marker->AddComponent<BoneFollower>();
    follower->figure = f;
    ASSERT_TRUE(follower->SetBone("hand"));
    // SetBone places the marker straight away, before a frame has run: object at 5 plus the hand's
    // setup offset of 2.
    EXPECT_NEAR(marker->position().x, 7, 1e-4);
    f->state().SetAnimation(0, "swing", false);
    engine.Step(2.0f);
    EXPECT_NEAR(marker->position().x, 6, 1e-3);
    EXPECT_NEAR(marker->position().y, 3, 1e-3);
    LogCapture capture;
    EXPECT_FALSE(follower->SetBone("bb"));
    EXPECT_TRUE(capture.Contains("bb"));
    // The failed SetBone leaves the follower without a valid bone, and this frame shows that it
    // then leaves its object alone instead of moving it to the origin.
    engine.Step(0.1f);
    EXPECT_FALSE(follower->valid());
    EXPECT_NEAR(marker->position().x, 6, 1e-3);  // stays where it was
}

// Stands in for a physics step: moves an object in the physics phase.
class MoveInPhysics : public System {
public:
    // Kept as a handle and looked up on each tick, so a target that no longer exists is skipped.
    Handle<GameObject> target;
    // Moves by one whole unit per tick whatever the frame length, which makes the expected
    // position a simple count of frames.
    void Tick(float, float) override {
        if (auto* g = target.Get()) g->SetPosition(g->position() + Vec2{1, 0});
    }
};

// The follower has to take its position after the physics phase of the same frame. If it ran
// earlier it would trail the moved body by one unit, which the check inside the loop would catch
// on the first frame.
TEST(FigureFollower, CatchesUpWithABodyMovedByPhysics) {
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    auto mover = std::make_shared<MoveInPhysics>();
    engine.AddSystem(Phase::Physics, mover);  // the physics system comes first, as the game installs it
    InstallFigureSystem(engine);
    auto data = FigureData::Parse(figure_test::kTestFigure);
    ASSERT_TRUE(data);
    auto* f = GameObject::Create("boss")->AddComponent<Figure>();
    f->SetData(data.get());
    f->Initialize(true);
    mover->target = f->gameObject();
    GameObject* cam = GameObject::Create("camera");
    auto* follow = cam->AddComponent<BoneFollower>();
    follow->figure = f;
    ASSERT_TRUE(follow->SetBone("hand"));
    for (int i = 0; i < 3; ++i) {
        engine.Step(1.0f / 60);
        EXPECT_NEAR(cam->position().x, f->BoneWorldPosition(*f->FindBone("hand")).x, 1e-4) << "frame " << i;
    }
    // The hand starts at 2 and three ticks move the object by one each, giving 5. This guards
    // against the loop passing because nothing moved at all.
    EXPECT_NEAR(cam->position().x, 5, 1e-4);
}

TEST_F(FigureTest, CopiesShowTheSameLookButCarryNoSubscriptions) {
    Figure* f = MakeFigure();
    Skin custom("custom-skin");
    custom.AddSkin(*data->FindSkin("weapon/weapon_2"));
    f->SetSkin(custom);
    f->state().SetAnimation(0, "spin", true);
    GameObject* copy = GameObject::Instantiate(f->gameObject());
    auto* g = copy->GetComponent<Figure>();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->state().GetCurrent(0), nullptr);
    EXPECT_EQ(g->state().GetCurrent(0)->name(), "spin");
    EXPECT_TRUE(g->state().GetCurrent(0)->loop());
    EXPECT_EQ(g->skeleton().FindSlot("arm")->attachment, f->skeleton().FindSlot("arm")->attachment);
    EXPECT_EQ(g->state().SubscriptionCount(), 0u);
    // The original is removed and the log cleared before time advances, so a line written
    // afterwards could come only from the copy. The 0.3 s step passes the "tick" at 0.2 s, so a
    // copied subscription would show.
    GameObject::Destroy(f->gameObject());
    engine.Step(0);
    log.clear();
    engine.Step(0.3f);  // the copy's tick must not reach the original's handlers
    EXPECT_TRUE(log.empty());
    EXPECT_GT(g->state().GetCurrent(0)->time(), 0.0f);
}

TEST_F(FigureTest, RagdollThrowsThePiecesDownAndGivesThemBack) {
    // A fixed seed keeps random choices the same from run to run, so the fall distance checked
    // below does not vary.
    Random::Seed(7);
    Figure* f = MakeFigure();
    auto* rd = f->gameObject()->AddComponent<FigureRagdoll>();
    Vec2 handBefore = f->BoneWorldPosition(*f->FindBone("hand"));
    ASSERT_TRUE(rd->Apply());
    ASSERT_EQ(rd->parts().size(), 2u);  // every bone but "root"
    // A part refers to its bone by index into the skeleton's bone list, not by pointer or name.
    for (auto& p : rd->parts()) EXPECT_NE(f->skeleton().bones()[static_cast<size_t>(p.bone)].name(), "root");
    f->state().SetAnimation(0, "spin", true);  // animation no longer poses a broken figure
    RunFrames(1.0f, 1.0f / 60);
    Vec2 handAfter = f->BoneWorldPosition(*f->FindBone("hand"));
    EXPECT_LT(handAfter.y, handBefore.y - 3);  // fallen a long way in a second
    EXPECT_FLOAT_EQ(f->FindBone("root")->rotation, f->skeleton().bones()[0].data->rotation);
    // The hand is checked right after Remove with no Step between, so Remove itself has to restore
    // the pose, before the next frame could pose the figure from "spin".
    rd->Remove();
    EXPECT_FALSE(f->externalPose());
    EXPECT_NEAR(f->BoneWorldPosition(*f->FindBone("hand")).x, handBefore.x, 1e-4);
    EXPECT_NEAR(f->BoneWorldPosition(*f->FindBone("hand")).y, handBefore.y, 1e-4);
}

TEST_F(FigureTest, DrawsSlotsInOrderThroughBoneObjectAndView) {
    Figure* f = MakeFigure();
    f->gameObject()->SetPosition({1, 1});
    f->color = Color(1, 1, 1, 0.5f);
    figure_test::CaptureRenderer r;
    // The view maps x to 100 + 10x and y to 100 - 10y; the negative scale turns the figure's
    // upward y into screen y.
    RenderContext ctx{r, Affine{10, 0, 0, -10, 100, 100}, 0.8f};  // 10 px per unit, y down
    f->Draw(ctx);
    // plate fill, stick fill + outline, glove fill
    ASSERT_EQ(r.shapes.size(), 4u);
    EXPECT_FALSE(r.shapes[0].stroke);
    EXPECT_TRUE(r.shapes[2].stroke);
    // plate point (1, 1) on the root, object at (1, 1): world (2, 2) -> screen (120, 80)
    EXPECT_NEAR(r.shapes[0].points[2].x, 120, 1e-3);
    EXPECT_NEAR(r.shapes[0].points[2].y, 80, 1e-3);
    // the glove is centred on the hand bone at (2, 0): world (3, 1) -> screen (130, 90)
    Vec2 c{};
    for (auto& p : r.shapes[3].points) c += p;
    c = c / static_cast<float>(r.shapes[3].points.size());
    EXPECT_NEAR(c.x, 130, 1e-2);
    EXPECT_NEAR(c.y, 90, 1e-2);
    // slot tint red x figure alpha 0.5 x context alpha 0.8
    EXPECT_FLOAT_EQ(r.shapes[1].color.g, 0);
    EXPECT_FLOAT_EQ(r.shapes[1].color.a, 0.4f);
    // The glove keeps its full green, showing that the red tint belongs to the arm's slot and does
    // not carry over to the slot drawn after it.
    EXPECT_FLOAT_EQ(r.shapes[3].color.g, 1);

    // A fully transparent figure submits no shapes at all, as opposed to shapes with zero alpha.
    f->SetAlpha(0);
    r.shapes.clear();
    f->Draw(ctx);
    EXPECT_TRUE(r.shapes.empty());
}

// unitScale has to reach both paths: the hand at 2 units reports 2 x 50 = 100, and the plate point
// at 1 unit is drawn at 50.
TEST_F(FigureTest, UIFigureScalesFigureUnitsToCanvasUnits) {
    GameObject* go = GameObject::Create("ui");
    auto* f = go->AddComponent<UIFigure>();
    f->unitScale = 50;
    f->SetData(data.get());
    f->Initialize(true);
    Vec2 hand = f->BoneWorldPosition(*f->FindBone("hand"));
    EXPECT_NEAR(hand.x, 100, 1e-3);
    figure_test::CaptureRenderer r;
    RenderContext ctx{r, Affine{}, 1};
    f->Draw(ctx);
    ASSERT_FALSE(r.shapes.empty());
    EXPECT_NEAR(r.shapes[0].points[1].x, 50, 1e-3);
}

// Neither SetData nor Initialize is called, so state lookup, bone lookup, drawing and stepping all
// have to cope with a figure that has no skeleton data.
TEST_F(FigureTest, AFigureWithoutDataIsHarmless) {
    GameObject* go = GameObject::Create("blank");
    auto* f = go->AddComponent<Figure>();
    LogCapture capture;
    EXPECT_EQ(f->state().SetAnimation(0, "idle", true), nullptr);
    EXPECT_EQ(f->FindBone("bb"), nullptr);
    figure_test::CaptureRenderer r;
    RenderContext ctx{r, Affine{}, 1};
    f->Draw(ctx);
    engine.Step(0.1f);
    EXPECT_TRUE(r.shapes.empty());
}

TEST(FigureData, MalformedDocumentsAreRefusedWithAReason) {
    struct Case {
        const char* doc;
        const char* reason;
    };
    // Each reason is a fragment searched for in the error text, so the rest of a message may
    // change freely. The documents are valid up to the one rule they break: one names a parent
    // that does exist but is listed later, one gives a polygon four numbers and so two points, and
    // one puts an event at 2 in an animation of length 1.
    const Case cases[] = {
        {"not json", "not a JSON"},
        {R"([1,2])", "not an object"},
        {R"({"slots": []})", "\"bones\""},
        {R"({"bones": [], "slots": []})", "at least one bone"},
        {R"({"bones": [{"name":"root"}, {"name":"a","parent":"b"}, {"name":"b","parent":"root"}], "slots": []})",
         "not defined before"},
        {R"({"bones": [{"name":"root"}, {"name":"a"}], "slots": []})", "only the first bone"},
        {R"({"bones": [{"name":"root"}], "slots": [{"name":"s","bone":"nope"}]})", "unknown bone"},
        {R"({"bones": [{"name":"root","x":"far"}], "slots": []})", "not a number"},
        {R"({"bones": [{"name":"root"}], "slots": [{"name":"s","bone":"root","color":"#12345"}]})", "rrggbb"},
        {R"({"bones": [{"name":"root"}], "slots": [{"name":"s","bone":"root"}],
             "skins": [{"name":"default","attachments":[{"slot":"s","name":"a","shapes":[{"poly":[0,0,1,1]}]}]}]})",
         "three points"},
        {R"({"bones": [{"name":"root"}], "slots": [{"name":"s","bone":"root"}],
             "skins": [{"name":"default","attachments":[{"slot":"s","name":"a","shapes":[{"star":[0,0,1]}]}]}]})",
         "none of"},
        {R"({"bones": [{"name":"root"}], "slots": [],
             "animations": [{"name":"x","duration":1,"bones":[{"bone":"root","rotate":[[0.5,1],[0.2,2]]}]}]})",
         "time order"},
        {R"({"bones": [{"name":"root"}], "slots": [],
             "animations": [{"name":"x","duration":1,"events":[[2,"late"]]}]})",
         "outside"},
        {R"({"bones": [{"name":"root"}], "slots": [],
             "animations": [{"name":"x","duration":1,"bones":[{"bone":"root","rotate":[[0,1,"wobbly"]]}]}]})",
         "unknown curve"},
        {R"({"bones": [{"name":"root"}], "slots": [], "animations": [{"name":"x","duration":1},{"name":"x","duration":2}]})",
         "twice"},
        {R"({"bones": [{"name":"root"}], "slots": [], "animations": [{"name":"x","duration":-1}]})", "negative"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(FigureData::Parse(c.doc, &err), nullptr) << c.doc;
        EXPECT_NE(err.find(c.reason), std::string::npos) << "got: " << err << "\nfor: " << c.doc;
    }
}

// A key's curve governs the stretch from that key to the next, and a key without one is linear.
// Apply works from the setup pose each time, so the calls below may jump back and forth in time
// without a reset and without adding up.
TEST(FigureData, KeysInterpolateWithTheirCurvesAndStepsHold) {
    const char* doc = R"({"bones": [{"name":"root"}, {"name":"b","parent":"root","rot":10,"sx":2}], "slots": [],
      "animations": [{"name":"x","duration":1,"bones":[{"bone":"b",
        "rotate":[[0,0,"stepped"],[0.5,40],[1,80,"linear"]],
        "scale":[[0,1,1],[1,2,3]]}]}]})";
    auto d = FigureData::Parse(doc);
    ASSERT_TRUE(d);
    Skeleton sk(d.get());
    const Animation* a = d->FindAnimation("x");
    a->Apply(sk, 0.4f);
    EXPECT_FLOAT_EQ(sk.bones()[1].rotation, 10);  // stepped: holds the first key, added to setup
    a->Apply(sk, 0.75f);
    EXPECT_FLOAT_EQ(sk.bones()[1].rotation, 10 + 40 + 20);  // linear between 40 and 80
    a->Apply(sk, 0.5f);
    // Half way from 1 to 2 is 1.5, times the setup scale of 2 gives 3. For y, half way from 1 to 3
    // is 2, and the bone sets no y scale of its own.
    EXPECT_FLOAT_EQ(sk.bones()[1].scaleX, 2 * 1.5f);  // scale multiplies the setup scale
    EXPECT_FLOAT_EQ(sk.bones()[1].scaleY, 2.0f);
    a->Apply(sk, 7);  // clamped to the end
    EXPECT_FLOAT_EQ(sk.bones()[1].rotation, 90);
}

// A name containing a path is refused with its own message, distinct from the one for a plain name
// that has no figure behind it.
TEST(FigureLibrary, NamesThatAreNotPlainFileNamesAreRefused) {
    LogCapture capture;
    EXPECT_EQ(FigureLibrary::Get("../config/Level"), nullptr);
    EXPECT_TRUE(capture.Contains("not a plain name"));
    EXPECT_EQ(FigureLibrary::Get("no_such_figure"), nullptr);
    EXPECT_TRUE(capture.Contains("no_such_figure"));
    // Emptied so that the line logged by the first failed lookup cannot be mistaken for one from
    // the second.
    capture.Clear();
    EXPECT_EQ(FigureLibrary::Get("no_such_figure"), nullptr);  // remembered: logged once
    EXPECT_FALSE(capture.Contains("no_such_figure"));
}

}  // namespace
