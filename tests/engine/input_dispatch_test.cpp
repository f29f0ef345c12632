/*
 * Feeds pointer moves, presses and releases to the input system of a headless engine and checks
 * who hears of them and in what order. A test places probes in the world, feeds screen points,
 * steps a frame and then compares one log shared by all its probes, so order across objects is
 * checked as well as within one. The static Input state is read after the same step, because
 * values such as "pressed this frame" hold for one frame only. Raycasters decide the target: the
 * interface is asked before the world, and among world colliders the nearest one with a handler
 * wins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Screen.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Writes every pointer event it gets into a shared log, prefixed with its object's name.
class Probe : public ComponentOf<Probe>, public IPointerHandler {
public:
    // Not owned, and may stay null: the probe then still records the last world position but
    // writes no entries.
    Log* log = nullptr;
    bool disableColliderOnDown = false;
    Vec2 lastWorld;
    void Note(const char* what, const PointerEvent& e) {
        lastWorld = e.worldPosition;
        if (log) log->push_back(name() + ":" + what);
    }
    void OnPointerDown(const PointerEvent& e) override {
        Note("down", e);
        // Takes the object out of the raycasts while it is held, so the pointer finds what lies
        // beneath it. The collider is used unchecked, so a probe with this flag needs one on the
        // same object; the release switches it on again.
        if (disableColliderOnDown) GetComponent<Collider2D>()->SetEnabled(false);
    }
    void OnPointerUp(const PointerEvent& e) override {
        Note("up", e);
        if (disableColliderOnDown) GetComponent<Collider2D>()->SetEnabled(true);
    }
    void OnPointerEnter(const PointerEvent& e) override { Note("enter", e); }
    void OnPointerExit(const PointerEvent& e) override { Note("exit", e); }
    void OnDrag(const PointerEvent& e) override { Note("drag", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
};

// Stands in for the interface canvas: a rectangle of the screen, above the world.
class FakeUiRaycaster : public PointerRaycaster {
public:
    // In screen pixels with y growing downwards, unlike the world positions used elsewhere in
    // these tests.
    Rect area;
    IPointerHandler* handler = nullptr;
    GameObject* object = nullptr;
    // Has to rank above the world's own raycaster for the interface tests to mean anything.
    int Priority() const override { return 100; }
    // There are three outcomes: a miss returns null and leaves the hit alone, a hit on a button
    // returns its handler and sets the hit, and a hit on a bare panel returns null but still sets
    // the hit. The last one is how a panel blocks the world.
    IPointerHandler* Raycast(Vec2 screen, GameObject** hit) override {
        if (!area.Contains(screen)) return nullptr;
        if (hit) *hit = object;
        return handler;
    }
};

class InputTest : public ::testing::Test {
protected:
    // Declared before the systems because their initializer takes the engine, and members are
    // initialized in order of declaration.
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    DefaultSystems sys = InstallDefaultSystems(engine, nullptr);
    Log log;

    void SetUp() override {
        // The size is set before any point is converted, since the scale depends on it: 1920
        // pixels over a visible height of 2 * 9.6 units gives the 100 pixels per unit.
        Screen::SetSize({1080, 1920});
        auto* cam = GameObject::Create("camera")->AddComponent<Camera>();
        cam->orthographicSize = 9.6f;  // 100 pixels per unit, origin at the screen centre
    }
    // World y points up and screen y down, so (0, 1) becomes (540, 860) and (0, -1) becomes (540,
    // 1060). It needs the main camera that SetUp creates.
    static Vec2 Px(Vec2 world) { return Camera::main()->WorldToScreenPoint(world); }

    // Builds a box centred on the position with a probe on the same object. A smaller z is nearer
    // to the viewer, so -1 lies in front of the default 0.
    Probe* Target(const std::string& name, Vec2 pos, Vec2 size, float z = 0) {
        auto* g = GameObject::Create(name);
        g->SetPosition(pos);
        g->localZ = z;
        g->AddComponent<BoxCollider2D>()->size = size;
        auto* p = g->AddComponent<Probe>();
        p->log = &log;
        return p;
    }
    void Frame() { engine.Step(1.0f / 60); }
};

TEST_F(InputTest, PressAndReleaseOnACollider) {
    Target("floor", {0, 0}, {2, 2});
    // A move without a press gives hover only: the object is entered and no button state changes.
    sys.input->FeedPointerMove(Px({0.5f, 0.5f}));
    Frame();
    EXPECT_EQ(log, (Log{"floor:enter"}));
    EXPECT_FALSE(Input::GetMouseButtonDown());
    log.clear();

    sys.input->FeedPointerDown(Px({0.5f, 0.5f}));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButton());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown());  // only in the frame the press began
    EXPECT_TRUE(Input::GetMouseButton());
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);

    sys.input->FeedPointerMove(Px({0.6f, 0.5f}));
    Frame();
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Moved);
    // The shift is in pixels, not units: 0.1 units at 100 pixels per unit is 10.
    EXPECT_NEAR(Input::touches()[0].deltaPosition.x, 10, 1e-3f);
    sys.input->FeedPointerUp(Px({0.6f, 0.5f}));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetMouseButton());
    // The ended touch is still listed in the frame of its release and is dropped in the next one,
    // as the last checks show.
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);
    // The click follows the release because both ends of the press were on the same object; the
    // small drag between them does not spoil it.
    EXPECT_EQ(log, (Log{"floor:down", "floor:drag", "floor:up", "floor:click"}));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp());
}

// The point becomes pixel (865, 1110) and must come back as the same world point. It lies off the
// centre of the box, so reporting the object's position instead would fail.
TEST_F(InputTest, EventsCarryTheWorldPointThroughTheMainCamera) {
    auto* p = Target("floor", {3, -2}, {2, 2});
    sys.input->FeedPointerDown(Px({3.25f, -1.5f}));
    Frame();
    EXPECT_NEAR(p->lastWorld.x, 3.25f, 1e-3f);
    EXPECT_NEAR(p->lastWorld.y, -1.5f, 1e-3f);
}

TEST_F(InputTest, InterfaceAboveTheWorldWins) {
    Target("floor", {0, 0}, {4, 4});
    auto* uiObj = GameObject::Create("button");
    auto* ui = uiObj->AddComponent<Probe>();
    ui->log = &log;
    FakeUiRaycaster fake;
    fake.handler = ui;
    fake.object = uiObj;
    fake.area = {0, 0, 1080, 960};  // the top half of the screen
    // The raycaster is a local handed over by address, and the input system outlives it, so it has
    // to be removed before this test returns.
    sys.input->AddRaycaster(&fake);

    // (0, 1) is in the top half: both the button and the floor lie under it.
    sys.input->FeedPointerDown(Px({0, 1}));
    // Press and release both fall in one frame, and the click must still arrive.
    sys.input->FeedPointerUp(Px({0, 1}));
    Frame();
    EXPECT_EQ(log, (Log{"button:enter", "button:down", "button:up", "button:click"}));
    log.clear();
    // Below the button the floor gets the pointer.
    sys.input->FeedPointerDown(Px({0, -1}));
    Frame();
    // Hover changes are reported before the press, so an object has been entered by the time it is
    // pressed.
    EXPECT_EQ(log, (Log{"button:exit", "floor:enter", "floor:down"}));
    log.clear();
    // The log is deliberately not cleared after this release; its two entries open the next
    // expected list.
    sys.input->FeedPointerUp(Px({0, -1}));
    Frame();

    // A hit without a handler (a panel's background) still keeps the pointer off the world.
    fake.handler = nullptr;
    sys.input->FeedPointerDown(Px({0, 1}));
    Frame();
    EXPECT_EQ(log, (Log{"floor:up", "floor:click", "floor:exit"}));
    sys.input->RemoveRaycaster(&fake);
}

// The point (0.2, 0.2) lies in all three boxes. The trigger at z -2 is nearest but has no handler
// and is passed over, then the hero at -1 beats the floor at 0. This differs from the interface,
// where a hit without a handler blocks.
TEST_F(InputTest, NearestColliderWinsAndHandlerlessCollidersAreLookedThrough) {
    Target("floor", {0, 0}, {4, 4}, 0);
    Target("hero", {0, 0}, {1, 1}, -1);
    auto* trigger = GameObject::Create("towerTrigger");
    trigger->localZ = -2;
    trigger->AddComponent<BoxCollider2D>()->size = {10, 10};  // in front of both, no handler
    sys.input->FeedPointerDown(Px({0.2f, 0.2f}));
    Frame();
    EXPECT_EQ(log, (Log{"hero:enter", "hero:down"}));
}

TEST_F(InputTest, DraggingWithTheColliderOffFindsTheFloorsBeneath) {
    Target("floorA", {0, 0}, {4, 2});
    Target("floorB", {0, 3}, {4, 2});
    auto* hero = Target("hero", {0, 0}, {1, 1}, -1);
    // From the press until the release the hero cannot be hit, yet it stays the target of the
    // press.
    hero->disableColliderOnDown = true;

    sys.input->FeedPointerDown(Px({0, 0}));
    Frame();
    Frame();  // the still pointer now finds the floor the hero stood in front of
    sys.input->FeedPointerMove(Px({0, 3}));
    Frame();
    sys.input->FeedPointerUp(Px({0, 3}));
    Frame();
    // Hover and press go separate ways: the floors are entered and left while drag and release
    // still go to the hero. There is no click, because the release was over floorB. In the frame
    // of the move, hover changes come before the drag.
    EXPECT_EQ(log, (Log{"hero:enter", "hero:down", "hero:exit", "floorA:enter", "floorA:exit", "floorB:enter",
                        "hero:drag", "hero:up"}));
}

TEST_F(InputTest, SomethingMovingUnderAStillPointerIsFoundWithinAFewFrames) {
    Probe* floor = Target("floor", {5, 0}, {2, 2});
    sys.input->FeedPointerMove(Px({0, 0}));  // a mouse resting over nothing
    Frame();
    floor->gameObject()->SetPosition({0, 0});
    // The limit of 30 in the loop only keeps a failing run from going on for ever; the real bound
    // is checked after it.
    int frames = 0;
    while (log.empty() && frames < 30) Frame(), ++frames;
    EXPECT_EQ(log, (Log{"floor:enter"}));
    EXPECT_LE(frames, Input::kRestingHoverFrames) << "the hover lags what moved under it";
    log.clear();
    floor->gameObject()->SetPosition({5, 0});
    // Leaving is looked for in the same way as entering, so the object moving away must be noticed
    // within the same number of frames.
    for (int i = 0; i < Input::kRestingHoverFrames; ++i) Frame();
    EXPECT_EQ(log, (Log{"floor:exit"}));
}

// All three events fall in one frame and are still worked through in order. The release goes to
// the object that was pressed, not to the one under the pointer, and b gets neither a press nor a
// click.
TEST_F(InputTest, ReleaseAwayFromThePressIsNoClick) {
    Target("a", {-3, 0}, {2, 2});
    Target("b", {3, 0}, {2, 2});
    sys.input->FeedPointerDown(Px({-3, 0}));
    sys.input->FeedPointerMove(Px({3, 0}));
    sys.input->FeedPointerUp(Px({3, 0}));
    Frame();
    EXPECT_EQ(log, (Log{"a:enter", "a:down", "a:exit", "b:enter", "a:drag", "a:up"}));
}

TEST_F(InputTest, ATargetDestroyedWhilePressedGetsNothingMore) {
    auto* p = Target("floor", {0, 0}, {2, 2});
    sys.input->FeedPointerDown(Px({0, 0}));
    Frame();
    // The frame after this lets the destruction take effect before more events are fed. The button
    // must still come up at the end, so its state cannot depend on the target being alive.
    GameObject::Destroy(p->gameObject());
    Frame();
    sys.input->FeedPointerMove(Px({0.1f, 0}));
    sys.input->FeedPointerUp(Px({0.1f, 0}));
    Frame();
    EXPECT_EQ(log, (Log{"floor:enter", "floor:down"}));
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(InputTest, StrayReleasesAndDoublePressesStayConsistent) {
    Target("floor", {0, 0}, {2, 2});
    // The release is ignored as a release, but its position still counts, hence the hover entry.
    sys.input->FeedPointerUp(Px({0, 0}));  // a release without a press
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp());
    EXPECT_EQ(log, (Log{"floor:enter"}));
    log.clear();
    // Two presses with no release between: the first is closed (no click) before the second.
    sys.input->FeedPointerDown(Px({0, 0}));
    sys.input->FeedPointerDown(Px({0, 0}));
    sys.input->FeedPointerUp(Px({0, 0}));
    Frame();
    EXPECT_EQ(log, (Log{"floor:down", "floor:up", "floor:down", "floor:up", "floor:click"}));
    // The second press at the same spot counts as a second tap even though the first was closed by
    // force.
    EXPECT_EQ(Input::touches()[0].tapCount, 2);
}

TEST_F(InputTest, CancelReleasesWithoutClicking) {
    Target("floor", {0, 0}, {2, 2});
    sys.input->FeedPointerDown(Px({0, 0}));
    Frame();
    // The held object gets its release, so it is not left thinking it is pressed, but no click
    // follows although the pointer never left it.
    sys.input->FeedCancelAll();
    Frame();
    EXPECT_EQ(log, (Log{"floor:enter", "floor:down", "floor:up"}));
    EXPECT_FALSE(Input::GetMouseButton());
}

TEST_F(InputTest, ASecondFingerCountsOnlyWithMultiTouchOn) {
    Target("left", {-3, 0}, {2, 2});
    Target("right", {3, 0}, {2, 2});
    struct Case {
        bool multiTouch;
        int presses;   // presses that began in the frame both fingers came down
        Log events;
    };
    // Both cases run in one engine with the same input. With the switch off, finger 1 is ignored
    // completely: its release brings no event either.
    for (const Case& c : {Case{false, 1, {"left:down", "left:up", "left:click"}},
                          Case{true, 2, {"left:down", "right:down", "left:up", "left:click", "right:up", "right:click"}}}) {
        SCOPED_TRACE(c.multiTouch ? "multi-touch on" : "multi-touch off");
        log.clear();
        sys.input->multiTouchEnabled = c.multiTouch;
        sys.input->FeedPointerDown(Px({-3, 0}), 0);
        sys.input->FeedPointerDown(Px({3, 0}), 1);
        Frame();
        EXPECT_EQ(Input::PressesBegan(), c.presses);
        EXPECT_EQ(Input::touchCount(), c.presses);
        sys.input->FeedPointerUp(Px({-3, 0}), 0);
        sys.input->FeedPointerUp(Px({3, 0}), 1);
        Frame();
        EXPECT_EQ(Input::PressesBegan(), 0);
        // Hover enter/exit aside, what each finger pressed.
        Log pressed;
        // Hover entries depend on where the previous case left the pointer, so they are filtered
        // out before comparing.
        for (const auto& e : log)
            if (e.find(":enter") == std::string::npos && e.find(":exit") == std::string::npos) pressed.push_back(e);
        EXPECT_EQ(pressed, c.events);
        // Released touches stay listed for one frame, so this extra frame lets them go before the
        // next case counts its own.
        Frame();
    }
}

TEST(InputWithoutEngineParts, StaticStateReadsAsNothingPressed) {
    // The static queries are asked before the default systems exist, so they must answer without
    // an input system behind them.
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_FALSE(Input::GetMouseButton());
    EXPECT_EQ(Input::touchCount(), 0);
    // No camera: the world raycaster finds nothing rather than failing.
    auto sys = InstallDefaultSystems(engine, nullptr);
    auto* g = GameObject::Create("floor");
    g->AddComponent<BoxCollider2D>();
    g->AddComponent<Probe>();
    // The middle of the screen, where the probe's box would be hit if there were a camera to
    // convert the point. The button state still changes, as it does not need a target.
    sys.input->FeedPointerDown({540, 960});
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_EQ(sys.input->RaycastAt({540, 960}), nullptr);
}

}  // namespace

// The real interface canvas over the world: its buttons and panels take the pointer first.
namespace {

// The floor spans y from -9 to 9, so it lies under both points used here; whatever fails to reach
// it was held back by the canvas.
TEST_F(InputTest, CanvasButtonsAndPanelsComeBeforeWorldColliders) {
    Target("floor", {0, 0}, {10, 18});  // fills most of the screen
    ui::Builder b;
    GameObject* canvas = b.Canvas("Canvas");
    std::vector<std::string> clicks;
    b.Button("Play", canvas, "Play", [&] { clicks.push_back("Play"); }).Size(300, 150).Pos(0, 600);
    engine.Step(1.0f / 60);  // the canvas registers with the input

    // Canvas positions count upwards from the screen centre. A button at 600 with a height of 150
    // covers screen y from 285 to 435, and the first point at 360 is its middle; the second, at
    // 1260, is world (0, -3).
    Vec2 onButton{540, 960 - 600}, below{540, 960 + 300};
    sys.input->FeedPointerDown(onButton);
    sys.input->FeedPointerUp(onButton);
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    EXPECT_TRUE(std::find(log.begin(), log.end(), "floor:down") == log.end());

    sys.input->FeedPointerDown(below);
    sys.input->FeedPointerUp(below);
    Frame();
    EXPECT_TRUE(std::find(log.begin(), log.end(), "floor:click") != log.end());
    log.clear();

    // A full-screen panel in front keeps every touch off the world.
    b.Panel("Popup", canvas).Stretch().Color({0, 0, 0, 0.5f});
    // The new panel gets a frame before the touch, as the canvas did.
    Frame();
    sys.input->FeedPointerDown(below);
    sys.input->FeedPointerUp(below);
    Frame();
    // Looks for presses only, since the floor may still report that the pointer left it.
    for (const auto& entry : log) EXPECT_NE(entry, "floor:down");
    EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace
