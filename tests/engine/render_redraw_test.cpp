/*
 * Checks that a frame is drawn only when its picture would differ, and that the comparison of
 * recorded calls behind that decision is right. The first tests step an engine over a still scene,
 * change one thing and count the frames that reach a recording renderer. The later tests need no
 * engine: they fill DrawLists by hand and ask whether two lists show the same picture, where they
 * differ, and what a replay sends to a renderer. The fixture has to switch on redrawing by changes
 * and let the scene settle before a count of zero frames means anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingRenderer.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/camera/Camera.h"
#include "engine/figure/Figure.h"
#include "engine/figure/FigureLibrary.h"
#include "engine/figure/FigureSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Text.h"
#include "figure_test_support.h"

using namespace engine;
using headless::RecordingRenderer;

namespace {

// A scene of every kind of drawing that stands still: a shape, a sprite, a world label, a
// figure at rest, and an interface with a label and a closed panel.
class RedrawTest : public ::testing::Test {
public:
    RecordingRenderer rec{{1080, 1920}};
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    DefaultSystems sys = InstallDefaultSystems(engine, &rec);
    // The figure gets a plain pointer to this, so the fixture has to hold it for as long as frames
    // are stepped.
    std::shared_ptr<FigureData> figureData;
    Camera* cam = nullptr;
    ShapeRenderer* box = nullptr;
    SpriteRenderer* sprite = nullptr;
    TextMesh* worldLabel = nullptr;
    Figure* figure = nullptr;
    Text* uiLabel = nullptr;
    GameObject* panel = nullptr;

    void SetUp() override {
        InstallFigureSystem(engine);
        sys.render->SetRedrawOnlyChanges(true);
        std::string err;
        figureData = FigureData::Parse(figure_test::kTestFigure, &err);
        // A failure here ends SetUp, and the test body is then skipped instead of running on null
        // pointers.
        ASSERT_TRUE(figureData) << err;
        // The library is reached by static calls and not through the fixture, so the entry is
        // taken out again in TearDown. The drawing maps the corners of a unit square through the
        // sprite's box.
        SpriteLibrary::Register("redraw_box", [](Renderer& r, const Affine& b, Color tint) {
            const Vec2 pts[4] = {b.Apply({0, 0}), b.Apply({1, 0}), b.Apply({1, 1}), b.Apply({0, 1})};
            r.FillPolygon(pts, tint);
        });

        cam = GameObject::Create("camera")->AddComponent<Camera>();
        // Half the height of the view in units: 1920 pixels over 19.2 units make 100 pixels to a
        // unit, which the creep test builds on.
        cam->orthographicSize = 9.6f;
        box = GameObject::Create("box")->AddComponent<ShapeRenderer>();
        sprite = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
        sprite->sprite = "redraw_box";
        sprite->gameObject()->SetPosition({2, 2});
        worldLabel = GameObject::Create("label")->AddComponent<TextMesh>();
        worldLabel->text = "57";
        worldLabel->gameObject()->SetPosition({-2, 3});
        auto* fig = GameObject::Create("figure");
        fig->SetPosition({0, -3});
        figure = fig->AddComponent<Figure>();
        figure->SetData(figureData.get());
        figure->Initialize(true);

        ui::Builder b;
        GameObject* canvas = b.Canvas("Canvas");
        uiLabel = b.Label("Gold", canvas, "1350", 60).Pos(0, 800).go()->GetComponent<Text>();
        panel = b.Panel("Shop", canvas).Size(600, 800).Color(Color::Hex(0x2b2d42));
        panel->SetActive(false);
        for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
    }
    void TearDown() override { SpriteLibrary::Remove("redraw_box"); }

    // Frames the renderer drew in n more frames.
    long long DrawnIn(int n) {
        const long long before = rec.framesDrawn();
        for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
        return rec.framesDrawn() - before;
    }
};

TEST_F(RedrawTest, AFrameIsDrawnWhenAnythingOnScreenChangedAndOnlyThen) {
    EXPECT_EQ(DrawnIn(10), 0) << "a still scene is drawn again";
    EXPECT_TRUE(sys.render->lastFrameUnchanged());

    struct Case {
        const char* what;
        std::function<void(RedrawTest&)> change;
        // Counts from 1, the first step after the change. The delayed tween waits 0.1 seconds, six
        // steps of a sixtieth, so it shows in the seventh.
        int framesLater = 1;  // a change made now shows in this frame
    };
    // The cases share one scene and are not undone, so each has to change something the earlier
    // ones left alone or set otherwise.
    const std::vector<Case> cases = {
        {"a tween moves the shape", [](RedrawTest& t) { Tweens::Move(t.box->gameObject(), {1, 0}, 1.0f); }},
        {"a delayed tween starts", [](RedrawTest& t) { Tweens::Scale(t.sprite->gameObject(), 2.0f, 0.5f).SetDelay(0.1f); }, 7},
        {"the figure starts an animation", [](RedrawTest& t) { t.figure->state().SetAnimation(0, "swing", false); }},
        {"a world label's text changes", [](RedrawTest& t) { t.worldLabel->text = "58"; }},
        {"an interface label's text changes", [](RedrawTest& t) { t.uiLabel->text = "1400"; }},
        {"the camera moves a hundredth of a unit", [](RedrawTest& t) { t.cam->gameObject()->SetPosition({0.01f, 0}); }},
        {"a panel opens", [](RedrawTest& t) { t.panel->SetActive(true); }},
        {"a shape's colour changes", [](RedrawTest& t) { t.box->fillColor = Color(1, 0, 0, 1); }},
        {"a sprite fades a little", [](RedrawTest& t) { t.sprite->color.a = 0.99f; }},
        {"the screen is resized", [](RedrawTest& t) { t.rec.SetScreenSize({1080, 2340}); }},
        {"the output lost its picture", [](RedrawTest& t) { t.sys.render->Invalidate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        for (int i = 1; i < c.framesLater; ++i) engine.Step(1.0f / 60);
        EXPECT_EQ(DrawnIn(1), 1) << "the change was not drawn";
        // Let whatever the change started play out; then the scene is still again.
        for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
        EXPECT_EQ(DrawnIn(5), 0) << "still drawing after the change came to rest";
    }
}

TEST_F(RedrawTest, ARunningAnimationIsDrawnEveryFrame) {
    figure->state().SetAnimation(0, "spin", true);
    EXPECT_EQ(DrawnIn(30), 30);
    // The setter turns the tween's run from 0 to 1 into a width from 1 to 2. It lasts 30 frames,
    // and one plus twenty are stepped, so it is still running at the last one counted.
    Tweens::To(std::function<float()>([] { return 0.0f; }), std::function<void(float)>([this](float v) { box->size = {1 + v, 1}; }),
               1.0f, 0.5f);
    // Stops the looping figure, which would otherwise account for the drawn frames by itself; the
    // step after it lets the figure's last change be drawn uncounted.
    figure->state().ClearTracks();
    engine.Step(1.0f / 60);
    EXPECT_EQ(DrawnIn(20), 20) << "a tween of a shape's size";
}

TEST_F(RedrawTest, ACreepTooSlowToSeeIsDrawnByTheQuarterPixelAndExactlyWhereItStops) {
    // Two pixels in two seconds: a sixtieth of a pixel a frame.
    const Vec2 from = box->gameObject()->position();
    // 0.02 units are 2 pixels, crossed in 120 frames at an even speed. Steps of a quarter pixel
    // make about 8 drawn frames, so the bounds of 6 and 12 leave room for rounding and for the
    // last frame; 130 frames reach past the end.
    Tweens::Move(box->gameObject(), from + Vec2{0.02f, 0}, 2.0f).SetEase(Ease::Linear);
    const long long drawn = DrawnIn(130);
    EXPECT_GE(drawn, 6) << "the creep is never shown";
    EXPECT_LE(drawn, 12) << "frames drawn for motion nobody can see";
    EXPECT_EQ(DrawnIn(10), 0) << "still drawing after the creep ended";

    // What is on screen at rest is the rest itself, not the last quarter-pixel step before it.
    const auto onScreen = rec.primitives();
    // Forces a draw of a scene that has not moved. Had the last drawn frame been a step short of
    // the end, the bounds would now differ.
    sys.render->Invalidate();
    ASSERT_EQ(DrawnIn(1), 1);
    ASSERT_EQ(rec.primitives().size(), onScreen.size());
    for (size_t i = 0; i < onScreen.size(); ++i) EXPECT_EQ(rec.primitives()[i].bounds, onScreen[i].bounds) << "primitive " << i;
}

// Whether two frames' calls count as the same picture, exactly and within a quarter pixel.
TEST(DrawListSameAs, OnlyPlacesAndLengthsMayDifferByTheTolerance) {
    RecordingRenderer measure{{1080, 1920}};
    using Draw = std::function<void(Renderer&)>;
    // The helpers return the drawing as a function and capture by value, since it is run after
    // their arguments are gone.
    auto square = [](float x, float y, float size, Color c) {
        return [=](Renderer& o) {
            const Vec2 pts[4] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
            o.FillPolygon(pts, c);
        };
    };
    auto line = [](float x, float width) {
        return [=](Renderer& o) {
            const Vec2 pts[2] = {{x, 10}, {x + 100, 300}};
            o.StrokePolyline(pts, width, Color(0, 0, 0), false);
        };
    };
    auto outlined = [](float x, Color fill, Color ink) {
        return [=](Renderer& o) {
            const Vec2 pts[4] = {{x, 10}, {x + 50, 10}, {x + 50, 60}, {x, 60}};
            o.FillOutlined(pts, fill, 4, ink);
        };
    };
    auto label = [](const char* s, Vec2 at) {
        return [=](Renderer& o) {
            TextStyle st;
            st.size = 40;
            o.DrawText(s, at, st);
        };
    };
    // The number and the drawing function are alike in each case, so only the box can tell two
    // pictures apart. Its place may shift by 0.2 pixels, but its scale has to match exactly: 50
    // against 50.2 is already a different picture.
    auto picture = [](Affine box) {
        return [=](Renderer& o) { o.DrawPicture(7, box, Color(1, 1, 1), [](Renderer&, const Affine&, Color) {}); };
    };
    auto clip = [](float x) {
        return [=](Renderer& o) {
            o.PushClip({x, 0, 100, 100});
            o.FillRect({0, 0, 1080, 1920}, Color(0, 0, 1, 0.5f));
            o.PopClip();
        };
    };
    // The colours are 0.004 apart, about one step of 255. A tolerance of 0.25 applied to colours
    // would swallow that, so it must not reach them.
    const Color red(1, 0, 0), redder(1, 0.004f, 0);
    struct Case {
        const char* what;
        Draw before, after;
        bool sameWithin;  // within a quarter pixel; exactly the same only when the calls are
    };
    // The tolerance holds for x and y on their own: the first square moves by 0.2 in both, about
    // 0.28 along the diagonal, and still counts as the same.
    const std::vector<Case> cases = {
        {"a square moved a fifth of a pixel", square(10, 10, 50, red), square(10.2f, 9.8f, 50, red), true},
        {"a square moved a third of a pixel", square(10, 10, 50, red), square(10.33f, 10, 50, red), false},
        {"a square grew a fifth of a pixel", square(10, 10, 50, red), square(10, 10, 50.2f, red), true},
        {"a square's colour by a step", square(10, 10, 50, red), square(10, 10, 50, redder), false},
        {"a line a little wider", line(10, 4), line(10, 4.4f), true},
        {"a line a pixel wider", line(10, 4), line(10, 5), false},
        {"an outlined square moved a fifth of a pixel", outlined(10, red, Color(0, 0, 0)), outlined(10.2f, red, Color(0, 0, 0)), true},
        {"an outlined square's fill by a step", outlined(10, red, Color(0, 0, 0)), outlined(10, redder, Color(0, 0, 0)), false},
        {"an outlined square's line by a step", outlined(10, red, Color(0, 0, 0)), outlined(10, red, Color(0, 0.004f, 0)), false},
        {"a label nudged", label("12", {540, 100}), label("12", {540.2f, 100}), true},
        {"a label's text", label("12", {540, 100}), label("13", {540, 100}), false},
        {"a picture nudged", picture(Affine::TRS({100, 100}, 0, {50, 50})), picture(Affine::TRS({100.2f, 100}, 0, {50, 50})), true},
        {"a picture scaled", picture(Affine::TRS({100, 100}, 0, {50, 50})), picture(Affine::TRS({100, 100}, 0, {50.2f, 50})), false},
        {"a clip nudged", clip(0), clip(0.1f), false},
        {"a square added", square(10, 10, 50, red), [&](Renderer& o) { square(10, 10, 50, red)(o), square(0, 0, 1, red)(o); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList a(&measure), b(&measure);
        a.BeginFrame(Color(0, 0, 0));
        c.before(a);
        b.BeginFrame(Color(0, 0, 0));
        c.after(b);
        EXPECT_TRUE(a.SameAs(a, 0)) << "a frame is not the same as itself";
        EXPECT_FALSE(a.SameAs(b)) << "calls that differ are exactly the same";
        EXPECT_EQ(a.SameAs(b, RenderSystem::kInvisibleMotion), c.sameWithin);
        EXPECT_EQ(b.SameAs(a, RenderSystem::kInvisibleMotion), c.sameWithin) << "the other way round";
        // As the render system asks: exactly first, then within the tolerance from where they parted.
        const size_t exact = a.SharedPrefix(b);
        EXPECT_LT(exact, std::max(a.size(), b.size()));
        // Starts at the first difference instead of comparing the shared calls twice. SameShape is
        // needed for lists of unequal length: with the added square the prefix is 1, which is the
        // whole of a, and would pass for the same picture.
        EXPECT_EQ(a.SameShape(b) && a.SharedPrefix(b, RenderSystem::kInvisibleMotion, exact) == a.size(), c.sameWithin);
    }
}

// A recorded outlined shape is replayed as the one call it was, with its fill, line, width and
// points in their places; a renderer that draws no such call gets the fill, then the closed line.
TEST(DrawListReplay, AnOutlinedShapeStaysOneCall) {
    struct Outlined : RecordingRenderer {
        std::vector<Vec2> points;
        Color fill, line;
        float width = 0;
        int calls = 0;
        void FillOutlined(std::span<const Vec2> p, Color f, float w, Color l) override {
            // The points are copied out, as a span owns nothing and may not be valid after the
            // call.
            points.assign(p.begin(), p.end()), fill = f, width = w, line = l, ++calls;
        }
    };
    RecordingRenderer measure{{1080, 1920}};
    DrawList list(&measure);
    list.BeginFrame(Color(0, 0, 0));
    const std::vector<Vec2> pts = {{100, 100}, {200, 120}, {150, 220}};
    const Color fill(1, 0.5f, 0.25f), line(0.1f, 0.2f, 0.3f);
    list.FillRect({0, 0, 10, 10}, Color(0, 1, 0));
    list.FillOutlined(pts, fill, 3.5f, line);
    Outlined one;
    one.BeginFrame(Color(0, 0, 0));
    list.Replay(one);
    EXPECT_EQ(one.calls, 1);
    EXPECT_EQ(one.points, pts);
    EXPECT_EQ(one.fill, fill);
    EXPECT_EQ(one.line, line);
    EXPECT_EQ(one.width, 3.5f);
    RecordingRenderer two{{1080, 1920}};
    two.BeginFrame(Color(0, 0, 0));
    list.Replay(two);
    two.EndFrame();
    ASSERT_EQ(two.primitives().size(), 3u);
    EXPECT_EQ(two.primitives()[1].kind, RecordingRenderer::Kind::Polygon);
    EXPECT_EQ(two.primitives()[1].color, fill);
    EXPECT_EQ(two.primitives()[2].kind, RecordingRenderer::Kind::Polyline);
    EXPECT_EQ(two.primitives()[2].color, line);
}

// Two frames' calls on a 1080 x 1920 screen: where the pictures can differ.
TEST(DrawListChanges, CoverEveryChangedCallAndLittleElse) {
    RecordingRenderer measure{{1080, 1920}};
    using Draw = std::function<void(Renderer&)>;
    // Both lists begin with these two calls, which gives them a common prefix of at least two.
    auto background = [](Renderer& r) {
        r.FillVerticalGradient({0, 0, 1080, 1920}, Color(0.4f, 0.6f, 1), Color(0.8f, 0.9f, 1));
        r.FillRect({100, 1500, 880, 200}, Color(0.3f, 0.7f, 0.3f));
    };
    struct Case {
        const char* what;
        Draw before, after;
        std::vector<Vec2> mustCover;  // points that may have changed
        std::vector<Vec2> outside;    // points that cannot have
        bool whole = false;
    };
    auto rect = [](Rect r) { return [r](Renderer& o) { o.FillRect(r, Color(1, 0, 0)); }; };
    auto text = [](const char* s) {
        return [s](Renderer& o) {
            TextStyle st;
            st.size = 40;
            o.DrawText(s, {540, 100}, st);
        };
    };
    // A square lined 24 pixels wide: its line reaches 12 pixels out from the square's edge.
    auto lined = [](Color ink) {
        // The line reaches from 288 to 412, so the point (350, 289) is in the line but outside the
        // box of the four points: an area taken from the points alone would miss it.
        return [ink](Renderer& o) {
            const Vec2 pts[4] = {{300, 300}, {400, 300}, {400, 400}, {300, 400}};
            o.FillOutlined(pts, Color(1, 1, 1), 24, ink);
        };
    };
    // The rectangle fills the screen but shows only within the clip, so the changed areas have to
    // be cut to the old and the new clip.
    auto clipped = [](Rect clip) {
        return [clip](Renderer& o) {
            o.PushClip(clip);
            o.FillRect({0, 0, 1080, 1920}, Color(0, 0, 1, 0.5f));
            o.PopClip();
        };
    };
    // Eighty small parts around each of two far corners, moved by a pixel.
    auto twoCrowds = [](Renderer& o, float shift) {
        // Nine columns 12 pixels apart put the 80 parts in nine rows, and each crowd is 105 pixels
        // across with the shift. One box around both would cover much of the screen; the points
        // between them demand separate areas.
        for (int k = 0; k < 80; ++k) {
            const float dx = static_cast<float>(k % 9) * 12, dy = static_cast<float>(k / 9) * 12;
            o.FillRect({60 + dx + shift, 60 + dy, 8, 8}, Color(1, 0, 0));
            o.FillRect({860 + dx + shift, 1660 + dy, 8, 8}, Color(0, 0, 1));
        }
    };
    // The points to cover catch areas that are too small, the points outside those that are too
    // large. The last case moves a rectangle by only one pixel, but it touches 1001 of 1920 rows,
    // and so large a share is redrawn as the whole screen.
    const std::vector<Case> cases = {
        {"nothing changed", rect({10, 10, 50, 50}), rect({10, 10, 50, 50}), {}, {{500, 500}, {30, 30}}},
        {"a square moved", rect({10, 10, 50, 50}), rect({900, 1800, 50, 50}), {{30, 30}, {920, 1820}}, {{500, 500}, {1000, 30}}},
        {"a label's text", text("12"), text("13"), {{540, 100}}, {{540, 300}, {100, 1000}}},
        {"a square added", [](Renderer&) {}, rect({300, 300, 20, 20}), {{310, 310}}, {{30, 30}, {540, 1000}}},
        {"a square gone", rect({300, 300, 20, 20}), [](Renderer&) {}, {{310, 310}}, {{540, 1000}}},
        {"a part changed and another added far away",
         [](Renderer& o) {
             o.FillRect({10, 10, 20, 20}, Color(1, 0, 0));
             o.FillRect({500, 900, 20, 20}, Color(0, 1, 0));
             o.FillRect({1000, 1800, 20, 20}, Color(0, 0, 1));
         },
         [](Renderer& o) {
             // The first part moves by two pixels and a fourth is added at the end; the two
             // between are alike and must stay out of the areas.
             o.FillRect({12, 10, 20, 20}, Color(1, 0, 0));
             o.FillRect({500, 900, 20, 20}, Color(0, 1, 0));
             o.FillRect({1000, 1800, 20, 20}, Color(0, 0, 1));
             o.FillRect({20, 1800, 20, 20}, Color(1, 1, 0));
         },
         {{20, 20}, {30, 1810}}, {{510, 910}, {1010, 1810}}},
        {"a part appears between others", rect({10, 10, 20, 20}),
         [](Renderer& o) {
             // The new part comes first, so compared place by place the lists would disagree from
             // here on. The old square must still be matched with itself, or (20, 20) would be
             // covered.
             o.FillRect({700, 700, 20, 20}, Color(1, 1, 0));
             o.FillRect({10, 10, 20, 20}, Color(1, 0, 0));
         },
         {{710, 710}}, {{20, 20}, {540, 1000}}},
        {"a part of three shapes appears before a row of thirty",
         [](Renderer& o) {
             for (int k = 0; k < 30; ++k) o.FillRect({20 + 30.0f * k, 1000, 20, 20}, Color(1, 0, 0));
         },
         [](Renderer& o) {
             // Three calls push the row of thirty along by three places, so the comparison has to
             // look further than the next call to line it up again.
             for (int k = 0; k < 3; ++k) o.FillRect({500 + 30.0f * k, 300, 20, 20}, Color(0, 1, 0));
             for (int k = 0; k < 30; ++k) o.FillRect({20 + 30.0f * k, 1000, 20, 20}, Color(1, 0, 0));
         },
         {{510, 310}, {570, 310}}, {{30, 1010}, {480, 1010}, {890, 1010}}},
        {"two figures of many parts each move", [twoCrowds](Renderer& o) { twoCrowds(o, 0); }, [twoCrowds](Renderer& o) { twoCrowds(o, 1); },
         {{105, 105}, {905, 1705}}, {{540, 960}, {900, 100}, {100, 1700}}},
        {"an outlined square's line colour", lined(Color(0, 0, 0)), lined(Color(0, 0, 1)), {{350, 350}, {410, 350}, {350, 289}},
         {{480, 350}, {540, 1000}}},
        {"a clip moved", clipped({0, 0, 100, 100}), clipped({200, 0, 100, 100}), {{50, 50}, {250, 50}}, {{540, 1000}}},
        {"a clip begun", rect({0, 0, 10, 10}), clipped({0, 0, 100, 100}), {}, {}, true},
        {"most of the screen", rect({0, 0, 1080, 1000}), rect({0, 1, 1080, 1000}), {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList a(&measure), b(&measure);
        a.BeginFrame(Color(0, 0, 0));
        background(a);
        c.before(a);
        b.BeginFrame(Color(0, 0, 0));
        background(b);
        c.after(b);
        const std::vector<Rect> areas = DrawList::Changes(a, b);
        EXPECT_EQ(a.SameAs(b), areas.empty());
        const size_t shared = a.SharedPrefix(b);
        EXPECT_GE(shared, 2u) << "the background both draw first";
        EXPECT_EQ(DrawList::Changes(a, b, shared), areas) << "lined up from after the calls both share";
        auto covered = [&](Vec2 p) {
            for (const Rect& r : areas)
                if (r.Contains(p)) return true;
            return false;
        };
        if (c.whole) {
            ASSERT_EQ(areas.size(), 1u);
            EXPECT_EQ(areas[0], (Rect{0, 0, 1080, 1920}));
            continue;
        }
        for (Vec2 p : c.mustCover) EXPECT_TRUE(covered(p)) << "(" << p.x << ", " << p.y << ") may have changed";
        for (Vec2 p : c.outside) EXPECT_FALSE(covered(p)) << "(" << p.x << ", " << p.y << ") is redrawn for nothing";
        for (size_t i = 0; i < areas.size(); ++i)
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const Rect &p = areas[i], &q = areas[j];
                // Strict comparisons, so areas that only share an edge are allowed: one from 0 to
                // 10 and one from 10 to 20 do not overlap.
                EXPECT_FALSE(p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h)
                    << "areas overlap: a pixel would be drawn twice";
            }
    }
}

}  // namespace
