/*
 * Drives the engine frame by frame against a headless device and a renderer that records what it
 * is asked to draw, then checks draw order, pixel positions and visibility. Order tests use small
 * components that append to g_order when drawn, so the list is the draw order itself. Position
 * tests place objects in world units and look up the recorded primitives once Step has run a
 * frame. The RenderTest fixture gives these tests one camera; the last test uses the recorder on
 * its own, without an engine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingRenderer.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/camera/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"

using namespace engine;
using headless::RecordingRenderer;

namespace {

// Filled by Marker and Layer while a frame is drawn. It outlives both the frame and the test, so
// it must be cleared before a draw whose order is to be compared.
std::vector<std::string> g_order;

class Marker : public ComponentOf<Marker, Drawable> {
public:
    void Draw(RenderContext&) override { g_order.push_back(name()); }
};

class Layer : public ComponentOf<Layer, OverlayLayer> {
public:
    void DrawOverlay(Renderer&) override { g_order.push_back("overlay:" + name()); }
};

class RenderTest : public ::testing::Test {
protected:
    // Declared before engine and sys because the systems are given its address: members are
    // destroyed in reverse order, so the recorder still exists while the engine is torn down.
    RecordingRenderer rec{{1080, 1920}};
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    DefaultSystems sys = InstallDefaultSystems(engine, &rec);
    Camera* cam = nullptr;

    void SetUp() override {
        g_order.clear();
        auto* g = GameObject::Create("camera");
        cam = g->AddComponent<Camera>();
        // The size is half the visible height, so 1920 / (2 * 9.6) gives the 100 pixels. World (0,
        // 0) lands on pixel (540, 960), the base of the expected positions in the tests below.
        cam->orthographicSize = 9.6f;  // 100 px per unit, world origin at the screen centre
    }
    GameObject* Mark(const std::string& name, GameObject* parent = nullptr, int order = 0, float z = 0) {
        auto* g = GameObject::Create(name, parent);
        g->localZ = z;
        g->AddComponent<Marker>()->sortingOrder = order;
        return g;
    }
};

// Sorting order decides first: sky at -10 opens and popup at 5 closes the world. Among the objects
// at order 0, depth comes next, so hero at z -1 is drawn after tower2 although it precedes it in
// the hierarchy. The remaining ties follow the hierarchy: tower, its child floor1, then tower2.
TEST_F(RenderTest, WorldDrawsBySortingOrderThenDepthThenHierarchyAndOverlaysLast) {
    auto* tower = Mark("tower");
    Mark("floor1", tower);
    auto* hero = Mark("hero", tower, 0, -1);  // nearer the camera: over the next tower
    Mark("tower2");
    Mark("sky", nullptr, -10);
    Mark("popup", nullptr, 5);
    auto* canvas = GameObject::Create("canvas");
    canvas->AddComponent<Layer>()->sortingOrder = 2;
    Mark("button", canvas);  // the layer's own business
    auto* ad = GameObject::Create("ad");
    // Created after the canvas but with the lower order, so its overlay must come first; creation
    // order alone would give the opposite result.
    ad->AddComponent<Layer>()->sortingOrder = 1;
    auto* hidden = Mark("hidden");
    hidden->SetActive(false);
    engine.Step(1.0f / 60);
    EXPECT_EQ(g_order, (std::vector<std::string>{"sky", "tower", "floor1", "tower2", "hero", "popup", "overlay:ad",
                                                 "overlay:canvas"}));
    (void)hero;
    EXPECT_EQ(rec.framesDrawn(), 1);
    // The six are sky, tower, floor1, tower2, hero and popup. Overlays are not counted, nor are
    // the button under a layer and the inactive object.
    EXPECT_EQ(sys.render->worldDrawnLastFrame(), 6);
}

// The render system keeps what its walk over the scenes found until their structure changes.
// After every kind of change its order must be the one a render system walking afresh draws.
TEST_F(RenderTest, KeptWalkDrawsWhatAFreshWalkDraws) {
    auto* tower = Mark("tower");
    auto* floor1 = Mark("floor1", tower);
    auto* floor2 = Mark("floor2", tower);
    auto* hero = Mark("hero", floor1);
    auto* other = Mark("other");
    auto* canvas = GameObject::Create("canvas");
    canvas->AddComponent<Layer>();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in sequence on the same objects, so each starts from the state the previous
    // one left. Moving hero to other, for example, is what lets it survive the later destruction
    // of tower. Reordering or removing a case changes what the following ones test.
    const std::vector<Case> cases = {
        {"nothing", [] {}},
        {"a drawable added", [&] { Mark("late", floor2); }},
        {"a parent switched off", [&] { floor1->SetActive(false); }},
        {"and on again", [&] { floor1->SetActive(true); }},
        {"a drawable moved to another parent", [&] { hero->SetParent(other, false); }},
        {"siblings reordered", [&] { floor2->SetAsFirstSibling(); }},
        {"a drawable switched off", [&] { floor2->GetComponent<Marker>()->SetEnabled(false); }},
        {"and on again", [&] { floor2->GetComponent<Marker>()->SetEnabled(true); }},
        {"a depth changed", [&] { tower->localZ = -2; }},
        {"a depth below it changed", [&] { floor1->localZ = 3; }},
        {"a sorting order changed", [&] { other->GetComponent<Marker>()->sortingOrder = -1; }},
        {"a layer added to a drawable's object", [&] { floor1->AddComponent<Layer>(); }},
        {"a drawable moved under the layer", [&] { other->SetParent(canvas, false); }},
        {"a drawable destroyed", [&] { GameObject::Destroy(floor2->GetComponent<Marker>()); }},
        {"an object destroyed", [&] { GameObject::Destroy(tower); }},
        {"a second drawable on one object", [&] { hero->AddComponent<Marker>(); }},
    };
    // A second recorder keeps the comparison draw out of rec, which belongs to the engine's own
    // render system.
    RecordingRenderer fresh{{1080, 1920}};
    for (const Case& c : cases) {
        c.change();
        g_order.clear();
        engine.Step(1.0f / 60);
        // Copied because g_order is about to be cleared and refilled by the comparison draw.
        const std::vector<std::string> kept = g_order;
        g_order.clear();
        // Built anew for each case so that it can hold nothing from an earlier walk.
        RenderSystem walk(&fresh);
        walk.Render();
        EXPECT_EQ(kept, g_order) << c.what;
        // Two empty lists would also be equal. The canvas overlay keeps the list filled even after
        // tower and its children are gone.
        EXPECT_FALSE(kept.empty()) << c.what;
    }
}

// Overlays do not depend on a camera, so with the only one disabled the floor is skipped and the
// canvas is still drawn.
TEST_F(RenderTest, NoCameraDrawsOnlyTheOverlays) {
    Mark("floor");
    GameObject::Create("canvas")->AddComponent<Layer>();
    cam->SetEnabled(false);
    engine.Step(1.0f / 60);
    EXPECT_EQ(g_order, (std::vector<std::string>{"overlay:canvas"}));
}

TEST_F(RenderTest, BackgroundAndLetterbox) {
    cam->backgroundColor = Color::Hex(0x336699);
    engine.Step(1.0f / 60);
    EXPECT_EQ(rec.clearColor(), Color::Hex(0x336699));
    // The camera covers the whole screen here, so clearing it is enough to paint the background.
    EXPECT_EQ(rec.counts().rects, 0);

    rec.SetScreenSize({1920, 1080});
    // The screen is now wider than the camera may be. The clear turns black for the bars, and the
    // background becomes one rectangle of 1080 * 9 / 16 = 607.5 pixels width.
    cam->maxAspect = 9.0f / 16;
    engine.Step(1.0f / 60);
    EXPECT_EQ(rec.clearColor(), (Color{0, 0, 0, 1}));
    ASSERT_EQ(rec.counts().rects, 1);
    EXPECT_NEAR(rec.primitives()[0].bounds.w, 1080 * 9.0f / 16, 1e-3f);
    EXPECT_EQ(rec.unbalancedClipsLastFrame(), 0);
}

// The label's world position is (2, -1) + (0, 2) = (2, 1). World y points up and screen y down, so
// 100 pixels per unit give (540 + 200, 960 - 100). Font size and outline are world lengths too:
// 0.8 becomes 80 pixels and 0.05 becomes 5.
TEST_F(RenderTest, LabelAboveTheHeroLandsWhereTheCameraShowsIt) {
    auto* hero = GameObject::Create("hero");
    hero->SetPosition({2, -1});
    auto* labelObj = GameObject::Create("hp", hero);
    labelObj->SetLocalPosition({0, 2});
    auto* label = labelObj->AddComponent<TextMesh>();
    label->text = "57";
    label->fontSize = 0.8f;
    label->outlineWidth = 0.05f;
    engine.Step(1.0f / 60);
    const auto* t = rec.FindText("57");
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->position.x, 540 + 200, 1e-2f);
    EXPECT_NEAR(t->position.y, 960 - 100, 1e-2f);
    EXPECT_NEAR(t->style.size, 80, 1e-2f);
    EXPECT_NEAR(t->style.outline, 5, 1e-2f);
    EXPECT_EQ(t->style.align, TextAlign::Center);

    // The label scales with its object and fades with its alpha.
    hero->SetLocalScale(2);
    label->SetAlpha(0.5f);
    engine.Step(1.0f / 60);
    // Looked up again because the recorder holds only the latest frame, and the earlier pointer
    // belonged to the one before.
    t = rec.FindText("57");
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->style.size, 160, 1e-2f);
    EXPECT_NEAR(t->style.color.a, 0.5f, 1e-4f);
    // Faded out or moved off screen: not visible any more.
    label->SetAlpha(0);
    engine.Step(1.0f / 60);
    EXPECT_FALSE(rec.HasText("57"));
    label->SetAlpha(1);
    hero->SetPosition({50, 0});
    engine.Step(1.0f / 60);
    EXPECT_FALSE(rec.HasText("57"));
    // The text was still sent to the renderer. HasText is false because x = 540 + 50 * 100 lies
    // far beyond the 1080 pixel width, not because the draw was skipped.
    EXPECT_EQ(rec.counts().texts, 1);
}

TEST_F(RenderTest, SpriteBoxMapsTheUnitSquareOntoItsWorldRectangle) {
    std::vector<Affine> boxes;
    std::vector<Color> tints;
    // The callback writes to local vectors by reference, so the registration must be removed
    // before this test returns.
    SpriteLibrary::Register("test_box", [&](Renderer&, const Affine& box, Color tint) {
        boxes.push_back(box);
        tints.push_back(tint);
    }, {2, 1});
    auto* g = GameObject::Create("sprite");
    g->SetPosition({1, 1});
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = "test_box";
    sr->size = {2, 1};
    sr->color = {1, 0.5f, 0.5f, 0.8f};
    engine.Step(1.0f / 60);
    ASSERT_EQ(boxes.size(), 1u);
    // Unit (0, 0) is the drawing's top left and (1, 1) its bottom right. A 2 by 1 sprite centred
    // on (1, 1) covers world x 0 to 2 and y 0.5 to 1.5.
    Vec2 topLeft = boxes[0].Apply({0, 0}), bottomRight = boxes[0].Apply({1, 1});
    EXPECT_NEAR(topLeft.x, 540 + 0, 1e-2f);        // world x 0
    EXPECT_NEAR(topLeft.y, 960 - 150, 1e-2f);      // world y 1.5
    EXPECT_NEAR(bottomRight.x, 540 + 200, 1e-2f);  // world x 2
    EXPECT_NEAR(bottomRight.y, 960 - 50, 1e-2f);   // world y 0.5
    EXPECT_EQ(tints[0], (Color{1, 0.5f, 0.5f, 0.8f}));

    sr->flipX = true;
    // With pivot (0, 0) the object's position is the lower left corner, so the sprite covers x 1
    // to 3 and y 1 to 2. The flip then puts unit x 0 at world x 3.
    sr->pivot = {0, 0};
    engine.Step(1.0f / 60);
    ASSERT_EQ(boxes.size(), 2u);
    topLeft = boxes[1].Apply({0, 0});
    EXPECT_NEAR(topLeft.x, 540 + 300, 1e-2f);  // mirrored: the drawing's left edge is on the right
    EXPECT_NEAR(topLeft.y, 960 - 200, 1e-2f);

    // Fading goes through the alpha interface, as tweens use it.
    Tweens::Fade(sr, g, 0, 0.5f);
    engine.RunFor(0.6f);
    EXPECT_NEAR(sr->GetAlpha(), 0, 1e-4f);
    // Counted after the fade, since frames drawn during it also added boxes.
    size_t drawn = boxes.size();
    engine.Step(1.0f / 60);
    EXPECT_EQ(boxes.size(), drawn);  // invisible: not drawn

    // Visible again, so an empty frame can only be due to the unknown name.
    sr->SetAlpha(1);
    sr->sprite = "no_such_sprite";
    engine.Step(1.0f / 60);
    EXPECT_EQ(rec.counts().total(), 0);
    SpriteLibrary::Remove("test_box");
}

TEST_F(RenderTest, ShapesFillAndOutline) {
    auto* g = GameObject::Create("shape");
    auto* sh = g->AddComponent<ShapeRenderer>();
    sh->shape = ShapeKind::Circle;
    sh->size = {2, 2};
    sh->fillColor = Color::Hex(0xff0000);
    sh->outlineWidth = 0.1f;
    engine.Step(1.0f / 60);
    ASSERT_EQ(rec.counts().circles, 1);
    EXPECT_EQ(rec.counts().polylines, 1);
    // The fill comes first in the record, before its outline: 2 units across are 200 pixels.
    EXPECT_NEAR(rec.primitives()[0].bounds.w, 200, 1e-2f);

    // Squashed: an ellipse, drawn as a polygon.
    g->SetLocalScale({1, 0.5f});
    engine.Step(1.0f / 60);
    EXPECT_EQ(rec.counts().circles, 0);
    ASSERT_EQ(rec.counts().polygons, 1);
    // Height is 2 * 0.5 * 100 pixels. The wide tolerance leaves room for a polygon whose corners
    // miss the ellipse's exact extremes.
    EXPECT_NEAR(rec.primitives()[0].bounds.h, 100, 1);

    sh->shape = ShapeKind::RoundedRectangle;
    sh->size = {4, 2};
    sh->cornerRadius = 0.5f;
    g->SetLocalScale(1);
    g->SetRotation(30);
    engine.Step(1.0f / 60);
    ASSERT_EQ(rec.counts().polygons, 1);
    sh->alpha = 0;
    engine.Step(1.0f / 60);
    EXPECT_EQ(rec.counts().total(), 0);
    sh->alpha = 1;
    sh->shape = ShapeKind::Polygon;
    sh->points = {{0, 0}, {1, 0}};  // not a shape
    engine.Step(1.0f / 60);
    EXPECT_EQ(rec.counts().total(), 0);
}

TEST(RecordingRendererTest, TextsOutsideClipsOrScreenAreNotVisible) {
    RecordingRenderer r({100, 100});
    TextStyle st;
    r.BeginFrame({});
    r.PushClip({0, 0, 50, 50});
    r.DrawText("inside", {10, 10}, st);
    // x 70 is on the 100 pixel screen but past the clip's right edge at 50. The same position
    // after PopClip is visible, which shows that the clip alone hid it.
    r.DrawText("clipped", {70, 10}, st);
    r.PopClip();
    r.DrawText("offscreen", {-5, 10}, st);
    r.DrawText("free", {70, 10}, st);
    EXPECT_TRUE(r.HasText("inside"));  // readable while the frame is being drawn
    r.EndFrame();
    EXPECT_TRUE(r.HasText("inside"));
    EXPECT_FALSE(r.HasText("clipped"));
    EXPECT_FALSE(r.HasText("offscreen"));
    // The second argument allows a partial match; without it the whole text must be equal.
    EXPECT_TRUE(r.HasText("fre", true));
    EXPECT_FALSE(r.HasText("fre"));
    EXPECT_EQ(r.counts().texts, 4);
    // Width goes by characters, not bytes: the accented letter takes two bytes in UTF-8 but counts
    // once, giving 5.
    EXPECT_NEAR(r.MeasureText("héllo", st).x, 0.55f * st.size * 5, 1e-3f);
    r.BeginFrame({});
    r.EndFrame();
    EXPECT_FALSE(r.HasText("inside"));  // only the last frame is kept
}

}  // namespace
