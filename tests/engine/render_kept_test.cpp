// A drawable that can say what its drawing is made from has the calls of the frame before
// copied instead of being drawn again; whatever changes, the frame must be the one a fresh
// drawing gives, call for call, and its changed areas those of a fresh comparison.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingRenderer.h"
#include "engine/Engine.h"
#include "engine/EngineSetup.h"
#include "engine/camera/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

using namespace engine;

namespace {

// A box with a caption, drawn in its object's place: all it draws is in its key.
class Mark : public ComponentOf<Mark, Drawable> {
public:
    // Tests change size, color and caption from outside; Draw reads them and DrawingKey adds each
    // of them. A new field that affects the drawing has to go into the key too, or an outdated
    // picture would be copied.
    Vec2 size{1, 1};
    Color color{1, 1, 1, 1};
    std::string caption = "7";
    // Goes up by one in Draw and nowhere else in this class, so a frame whose calls were copied
    // leaves it as it was. It is kept out of the key, since otherwise the drawing itself would
    // change the key.
    int draws = 0;

    void Draw(RenderContext& ctx) override {
        ++draws;
        // The view goes into the points but not into the key, so a changed view has to be noticed
        // apart from the key; the case of the panning camera checks this.
        const Affine m = ctx.view * gameObject()->WorldMatrix();
        const Vec2 pts[4] = {m.Apply({-size.x / 2, -size.y / 2}), m.Apply({size.x / 2, -size.y / 2}),
                             m.Apply({size.x / 2, size.y / 2}), m.Apply({-size.x / 2, size.y / 2})};
        ctx.renderer.FillPolygon(pts, color);
        TextStyle style;
        style.size = 40;
        ctx.renderer.DrawText(caption, m.Apply({0, 0}), style);
    }
    bool DrawingKey(DrawKey& key) const override {
        key.Add(gameObject()->WorldMatrix());
        key.Add(size);
        key.Add(color);
        key.Add(std::string_view(caption));
        return true;
    }
};

// The same box without a key: drawn every frame.
class PlainMark : public ComponentOf<PlainMark, Mark> {
public:
    bool DrawingKey(DrawKey&) const override { return false; }
};

// An output that keeps its last frame, so that frames are redrawn by their changed areas.
class KeptOutput : public headless::RecordingRenderer {
public:
    using RecordingRenderer::RecordingRenderer;
    bool BeginPartialFrame(Color clear, std::span<const Rect>, bool) override {
        BeginFrame(clear);
        return true;
    }
    // It keeps no under picture, as a GPU's output does not.
    bool BeginUnder(Color, std::span<const Rect>, bool) override {
        ++underAsked;
        return false;
    }
    int underAsked = 0;
};

class KeptCallsTest : public ::testing::Test {
public:
    // Declared before the engine because the installed systems are given its address: members are
    // destroyed in reverse order, so the output outlives them.
    KeptOutput out{{1080, 1920}};
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    DefaultSystems sys = InstallDefaultSystems(engine, &out);
    // A second renderer behind the fresh lists, so that drawing them leaves the real output alone.
    // It must have the same screen size as that output, which is why the resizing case sets both.
    headless::RecordingRenderer measure{{1080, 1920}};
    Camera* cam = nullptr;
    GameObject* group = nullptr;
    std::vector<Mark*> marks;

    void SetUp() override {
        sys.render->SetRedrawOnlyChanges(true);
        cam = GameObject::Create("camera")->AddComponent<Camera>();
        cam->orthographicSize = 9.6f;
        group = GameObject::Create("group");
        for (int i = 0; i < 4; ++i) {
            GameObject* go = GameObject::Create("mark" + std::to_string(i));
            go->SetParent(group);
            go->SetPosition({-3.0f + 2.0f * static_cast<float>(i), 0});
            // The fourth mark, index 3, is the one without a key; the tests count on that index.
            Mark* m = i == 3 ? go->AddComponent<PlainMark>() : go->AddComponent<Mark>();
            m->caption = std::to_string(10 + i);
            m->color = Color(0.2f * static_cast<float>(i), 0.5f, 0.8f, 1);
            marks.push_back(m);
        }
        for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
    }

    // The frame as drawn afresh by a render system that keeps nothing.
    DrawList Fresh() {
        // No engine step is taken, so the scene is drawn just as the last step left it. The marks'
        // own Draw runs here and raises their counters, so a test that counts draws must not call
        // this in between.
        DrawList list(&measure);
        RenderSystem fresh(&list);
        fresh.Render();
        return list;
    }
};

TEST_F(KeptCallsTest, EveryChangeGivesTheFreshFrameAndItsChangedAreas) {
    struct Case {
        const char* what;
        std::function<void(KeptCallsTest&)> change;
    };
    // The cases run in order on one scene and their changes add up: the mark switched on again is
    // the one switched off just before, and the mark added in front stays for the cases after it.
    const std::vector<Case> cases = {
        {"a mark moves", [](KeptCallsTest& t) { t.marks[1]->gameObject()->SetPosition({-1, 2}); }},
        {"a mark is recoloured", [](KeptCallsTest& t) { t.marks[0]->color = Color(1, 0, 0, 1); }},
        {"a mark grows", [](KeptCallsTest& t) { t.marks[2]->size = {2, 1}; }},
        {"a caption changes", [](KeptCallsTest& t) { t.marks[2]->caption = "120"; }},
        {"a mark is switched off", [](KeptCallsTest& t) { t.marks[1]->gameObject()->SetActive(false); }},
        {"a mark is switched on again", [](KeptCallsTest& t) { t.marks[1]->gameObject()->SetActive(true); }},
        {"their parent moves", [](KeptCallsTest& t) { t.group->SetPosition({0, -2}); }},
        {"their parent turns", [](KeptCallsTest& t) { t.group->SetRotation(30); }},
        {"a new mark comes before them",
         [](KeptCallsTest&) {
             // Sorted ahead of the others, its calls push theirs to later places in the list, so
             // the kept calls have to be found by drawable and not by their old place.
             GameObject* go = GameObject::Create("first");
             go->SetPosition({0, 4});
             go->AddComponent<Mark>()->sortingOrder = -1;
         }},
        {"the depth order changes", [](KeptCallsTest& t) { t.marks[2]->gameObject()->localZ = -1; }},
        {"the drawing order changes", [](KeptCallsTest& t) { t.marks[0]->sortingOrder = 5; }},
        {"a mark without a key moves", [](KeptCallsTest& t) { t.marks[3]->gameObject()->SetPosition({3, -3}); }},
        {"the camera pans", [](KeptCallsTest& t) { t.cam->gameObject()->SetPosition({1, 0}); }},
        {"the screen is resized", [](KeptCallsTest& t) { t.out.SetScreenSize({1080, 2340}); t.measure.SetScreenSize({1080, 2340}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawList before = Fresh();
        // The still frames before the change took every keyed mark from the one before.
        engine.Step(1.0f / 60);
        EXPECT_TRUE(sys.render->lastFrameUnchanged());
        EXPECT_EQ(sys.render->worldCopiedLastFrame(), sys.render->worldDrawnLastFrame() - 1) << "only the mark without a key is drawn";
        c.change(*this);
        engine.Step(1.0f / 60);
        const DrawList after = Fresh();
        EXPECT_FALSE(sys.render->lastFrameUnchanged()) << "the change was not drawn";
        EXPECT_TRUE(sys.render->lastRecorded().SameAs(after)) << "the frame is not the one drawn afresh";
        std::vector<Rect> areas = DrawList::Changes(before, after);
        // One area that covers the screen is reported by the render system as an empty list, so
        // the expected list is emptied the same way; the unchanged check above keeps this apart
        // from a still frame.
        if (areas.size() == 1 && areas[0].w >= after.screenSize().x && areas[0].h >= after.screenSize().y) areas.clear();
        EXPECT_EQ(sys.render->lastChangedAreas(), areas);
        for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
    }
}

TEST_F(KeptCallsTest, OnlyTheChangedDrawableIsDrawnAgain) {
    for (Mark* m : marks) m->draws = 0;
    for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(marks[0]->draws + marks[1]->draws + marks[2]->draws, 0);
    EXPECT_EQ(marks[3]->draws, 5) << "a drawable without a key is drawn every frame";
    marks[1]->color = Color(0, 1, 0, 1);
    engine.Step(1.0f / 60);
    EXPECT_EQ(marks[1]->draws, 1);
    EXPECT_EQ(marks[0]->draws + marks[2]->draws, 0);
}

TEST_F(KeptCallsTest, AnOutputWithoutAnUnderPictureIsNotAskedForOneEveryFrame) {
    for (int i = 0; i < 60; ++i) {
        // Each step raises the mark by 0.1 units, 10 pixels at this camera size, so no frame can
        // pass as unchanged.
        marks[3]->gameObject()->SetPosition({3, 0.1f * static_cast<float>(i + 1)});
        engine.Step(1.0f / 60);
        ASSERT_FALSE(sys.render->lastFrameUnchanged());
    }
    // Counted from the fixture's start: after one refusal the render system has to remember the
    // answer through the other changed frames.
    EXPECT_EQ(out.underAsked, 1);
}

TEST(DrawListCopy, CopiedCallsAreTheCallsTheyCameFrom) {
    headless::RecordingRenderer measure{{400, 300}};
    DrawList first(&measure), second(&measure);
    // Makes the same number of calls for any shift, while places and the text depend on it, so
    // that two passes differ in content but not in count.
    auto drawSome = [](DrawList& l, float shift) {
        const Vec2 tri[3] = {{10 + shift, 10}, {60, 10}, {30, 50}};
        const Color colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        l.FillPolygon(tri, {1, 1, 1, 1});
        l.FillPolygonColors(tri, colors);
        l.StrokePolyline(tri, 3, {0, 0, 0, 1}, true);
        l.FillOutlined(tri, {1, 1, 0, 1}, 2, {0, 0, 0, 1});
        l.FillCircle({100 + shift, 100}, 20, {0, 1, 1, 1});
        l.FillRect({5, 5, 50 + shift, 40}, {0.5f, 0.5f, 0.5f, 1});
        l.FillVerticalGradient({0, 0, 400, 100 + shift}, {1, 1, 1, 1}, {0, 0, 0, 1});
        l.DrawText("a text " + std::to_string(shift), {200, 150}, TextStyle{});
        l.PushClip({0, 0, 200 + shift, 200});
        l.DrawPicture(7, Affine{50, 0, 0, 50, 300 + shift, 200}, {1, 1, 1, 1}, [](Renderer& r, const Affine& b, Color c) {
            const Vec2 q[3] = {b.Apply({0, 0}), b.Apply({1, 0}), b.Apply({0, 1})};
            r.FillPolygon(q, c);
        });
        l.PopClip();
    };
    first.BeginFrame({0, 0, 0, 1});
    drawSome(first, 0);
    drawSome(first, 5);
    // Splits the list between the two passes; this holds because both record equally many calls
    // and beginning a frame records none.
    const size_t half = first.size() / 2;
    // A fresh list of the second half, and one where it is copied after a call of its own.
    DrawList fresh(&measure);
    fresh.BeginFrame({0, 0, 0, 1});
    fresh.FillCircle({1, 1}, 1, {1, 1, 1, 1});
    drawSome(fresh, 5);
    second.BeginFrame({0, 0, 0, 1});
    second.FillCircle({1, 1}, 1, {1, 1, 1, 1});
    // The last argument is a count, not an end. The copied calls land right after the circle
    // instead of at index half, so nothing in them may depend on where they stood in the first
    // list.
    second.CopyCalls(first, half, half);
    EXPECT_NE(first.generation(), second.generation());
    EXPECT_TRUE(second.SameAs(fresh)) << "the copy is not the calls drawn afresh";
    // Replayed, the copy makes the same calls as the fresh list.
    DrawList replayedCopy(&measure), replayedFresh(&measure);
    replayedCopy.BeginFrame({0, 0, 0, 1});
    replayedFresh.BeginFrame({0, 0, 0, 1});
    second.Replay(replayedCopy);
    fresh.Replay(replayedFresh);
    EXPECT_TRUE(replayedCopy.SameAs(replayedFresh));
    // Against the first half, drawn 5 pixels to the left, the copy still differs where it should.
    DrawList shifted(&measure);
    shifted.BeginFrame({0, 0, 0, 1});
    shifted.FillCircle({1, 1}, 1, {1, 1, 1, 1});
    shifted.CopyCalls(first, 0, half);
    EXPECT_EQ(DrawList::Changes(shifted, second), DrawList::Changes(shifted, fresh));
    // Guards the line before, which two empty results would also satisfy.
    EXPECT_FALSE(DrawList::Changes(shifted, second).empty());
}

}  // namespace
