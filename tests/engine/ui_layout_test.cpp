#include <gtest/gtest.h>

#include <functional>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class UiLayout : public ::testing::Test {
protected:
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    ui::Builder b;
    GameObject* canvas = nullptr;

    void SetUp() override {
        Screen::SetSize({1080, 1920});
        canvas = b.Canvas("Canvas");
    }
    void TearDown() override { Screen::SetSize({1080, 1920}); }
    GameObject* Box(GameObject* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 sizeDelta, Vec2 pos) {
        GameObject* go = GameObject::Create("box", parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = amin;
        rt->anchorMax = amax;
        rt->pivot = pivot;
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchoredPosition(pos);
        return go;
    }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.w, w, 1e-3f);
    EXPECT_NEAR(r.h, h, 1e-3f);
}

// Where the element's rectangle lies in canvas space (bottom-left corner and size).
Rect CanvasRectOf(GameObject* go) {
    Vec2 c[4];
    go->GetComponent<RectTransform>()->GetWorldCorners(c);
    return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

}  // namespace

TEST_F(UiLayout, AnchorsPivotAndSizeOnTheReferenceCanvas) {
    // The canvas is 1080 x 1920 with its origin at the centre: x -540..540, y -960..960.
    struct Case {
        const char* what;
        Vec2 amin, amax, pivot, sizeDelta, pos;
        Rect expected;  // in canvas space
    };
    const Case cases[] = {
        {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {-100, -50, 200, 100}},
        {"point anchor offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {50, -20}, {-50, -70, 200, 100}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {300, 120}, {20, -30}, {-520, 810, 300, 120}},
        {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {100, 100}, {-10, 10}, {430, -950, 100, 100}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-540, -960, 1080, 1920}},
        {"stretch with negative size delta", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {0, 0}, {-490, -860, 980, 1720}},
        {"horizontal stretch at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {0, 0}, {-540, 810, 1080, 150}},
        {"partial anchors", {0.25f, 0.25f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-270, -480, 540, 480}},
        {"pivot off-centre moves the rect", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 0}, {0, 0, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = Box(canvas, c.amin, c.amax, c.pivot, c.sizeDelta, c.pos);
        Rect r = CanvasRectOf(go);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.w, c.expected.h);
        GameObject::Destroy(go);
    }
}

TEST_F(UiLayout, NestedRectanglesFollowTheirParent) {
    // A 600 x 400 panel whose bottom-left corner sits at canvas (-300, -200).
    GameObject* panel = Box(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 400}, {0, 0});
    GameObject* bar = Box(panel, {0, 1}, {1, 1}, {0.5f, 1}, {-40, 80}, {0, -10});
    GameObject* icon = Box(bar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {60, 60}, {-5, 0});
    ExpectRect(CanvasRectOf(bar), -280, 110, 560, 80);
    ExpectRect(CanvasRectOf(icon), 215, 120, 60, 60);

    // Growing the panel carries the stretched bar and the icon pinned to its right edge.
    panel->GetComponent<RectTransform>()->SetSizeDelta({800, 400});
    canvas->GetComponent<Canvas>()->ForceUpdateCanvas();
    ExpectRect(CanvasRectOf(bar), -380, 110, 760, 80);
    ExpectRect(CanvasRectOf(icon), 315, 120, 60, 60);
}

TEST_F(UiLayout, StretchInsetsWorkForAnyPivot) {
    for (Vec2 pivot : {Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{1, 0.25f}}) {
        GameObject* go = Box(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, pivot, {10, 10}, {0, 0});
        go->GetComponent<RectTransform>()->Stretch(10, 20, 30, 40);
        ExpectRect(CanvasRectOf(go), -530, -940, 1040, 1860);
        GameObject::Destroy(go);
    }
    // Anchors that already span an axis keep it: the left 40 % of the parent, 100 units in.
    GameObject* part = Box(canvas, {0, 0}, {0.4f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    part->GetComponent<RectTransform>()->Stretch(100, 0, 0, 0);
    ExpectRect(CanvasRectOf(part), -440, -960, 332, 1920);
}

TEST_F(UiLayout, MovingTheObjectIsTakenOverByTheLayout) {
    GameObject* go = Box(canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {100, 100});
    auto* rt = go->GetComponent<RectTransform>();
    EXPECT_EQ(go->localPosition(), (Vec2{-440, -860}));
    Tweens::LocalMove(go, {-340, -860}, 0.5f).SetEase(Ease::Linear);
    engine.RunFor(0.25f);
    Vec2 mid = go->localPosition();
    EXPECT_GT(mid.x, -440);
    EXPECT_LT(mid.x, -340);
    engine.RunFor(0.5f);
    // The canvas re-applied its layout every frame and did not pull the object back.
    EXPECT_NEAR(go->localPosition().x, -340, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().x, 200, 1e-3f);
    // A later size change keeps the moved place.
    rt->SetSizeDelta({50, 50});
    EXPECT_NEAR(go->localPosition().x, -340, 1e-3f);
}

TEST_F(UiLayout, CanvasScalerFollowsTheMatchedSide) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
        Vec2 canvasSize;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, 1, {1080, 1920}},
        {{1080, 2400}, 0, 1, {1080, 2400}},  // a tall phone: the reference width fills it
        {{1200, 1920}, 1, 1, {1200, 1920}},  // a tablet matched by height
        {{1200, 1920}, 0, 1200.0f / 1080, {1080, 1728}},
        {{540, 960}, 0, 0.5f, {1080, 1920}},
        {{720, 1920}, 1, 1, {720, 1920}},
    };
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    auto* cv = canvas->GetComponent<Canvas>();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        Screen::SetSize(c.screen);
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(cv->size().x, c.canvasSize.x, 0.05f);
        EXPECT_NEAR(cv->size().y, c.canvasSize.y, 0.05f);
    }
    // Half way between the two sides is the geometric mean of their scales.
    CanvasScaler byWidth, half;
    EXPECT_NEAR(byWidth.ScaleFactorFor({2160, 1920}), 2, 1e-4f);
    half.matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(half.ScaleFactorFor({2160, 1920}), std::sqrt(2.0f), 1e-4f);
}

TEST_F(UiLayout, CanvasPointsMapToScreenPixels) {
    auto* cv = canvas->GetComponent<Canvas>();
    Screen::SetSize({540, 960});  // half the reference: 0.5 px per unit
    EXPECT_EQ(cv->CanvasToScreen({0, 0}), (Vec2{270, 480}));
    EXPECT_EQ(cv->CanvasToScreen({-540, 960}), (Vec2{0, 0}));      // top left
    EXPECT_EQ(cv->CanvasToScreen({540, -960}), (Vec2{540, 960}));  // bottom right
    Vec2 back = cv->ScreenToCanvas({135, 720});
    EXPECT_NEAR(back.x, -270, 1e-3f);
    EXPECT_NEAR(back.y, -480, 1e-3f);
}

TEST_F(UiLayout, ElementsFollowAScreenResize) {
    GameObject* top = Box(canvas, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {200, 100}, {0, 0});
    Screen::SetSize({1080, 2400});
    canvas->GetComponent<Canvas>()->ForceUpdateCanvas();
    ExpectRect(CanvasRectOf(top), -100, 1100, 200, 100);
}

// The layout keeps the order of its walk while the tree stays the same; every change of the tree
// must still reach the next pass. Each case makes a change after a pass, then grows the panel:
// the changed element must sit at the grown panel's top right corner.
TEST_F(UiLayout, TreeChangesReachTheNextPass) {
    struct Case {
        const char* name;
        std::function<GameObject*(GameObject* panel, GameObject* elsewhere)> before;  // prepares it
        std::function<void(GameObject* element, GameObject* panel)> change;
    };
    auto corner = [this](GameObject* parent) { return Box(parent, {1, 1}, {1, 1}, {0.5f, 0.5f}, {10, 10}, {0, 0}); };
    const Case cases[] = {
        {"element added", [](GameObject*, GameObject*) { return nullptr; }, nullptr},
        {"element activated",
         [&](GameObject* panel, GameObject*) {
             GameObject* e = corner(panel);
             e->SetActive(false);
             return e;
         },
         [](GameObject* e, GameObject*) { e->SetActive(true); }},
        {"element moved under the panel", [&](GameObject*, GameObject* elsewhere) { return corner(elsewhere); },
         [](GameObject* e, GameObject* panel) { e->SetParent(panel, false); }},
        {"rectangle added to a bare object",
         [](GameObject* panel, GameObject*) { return GameObject::Create("bare", panel); },
         [](GameObject* e, GameObject*) {
             auto* rt = e->AddComponent<RectTransform>();
             rt->SetAnchors({1, 1}, {1, 1});
         }},
        {"sibling before it destroyed",
         [&](GameObject* panel, GameObject*) {
             corner(panel);
             return corner(panel);
         },
         [this](GameObject*, GameObject* panel) {
             GameObject::Destroy(panel->children().front().get());
             engine.Step(1.0f / 60);  // gone from the tree, not only marked
         }},
        {"anchors written without a setter",
         [](GameObject* panel, GameObject*) {
             GameObject* e = GameObject::Create("pinned", panel);
             e->AddComponent<RectTransform>()->SetSizeDelta({10, 10});
             return e;
         },
         [](GameObject* e, GameObject*) {
             auto* rt = e->GetComponent<RectTransform>();
             rt->anchorMin = rt->anchorMax = Vec2{1, 1};
         }},
    };
    auto* layout = canvas->GetComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* panel = Box(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {0, 0});
        GameObject* elsewhere = Box(canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 50}, {100, 100});
        GameObject* element = c.before(panel, elsewhere);
        layout->Layout(false);
        if (c.change) c.change(element, panel);
        else element = corner(panel);
        panel->GetComponent<RectTransform>()->SetSizeDelta({600, 600});
        layout->Layout(false);
        EXPECT_EQ(element->localPosition(), (Vec2{300, 300}));
        // The same with the panel grown once more and laid out by the frame.
        panel->GetComponent<RectTransform>()->SetSizeDelta({800, 800});
        engine.Step(1.0f / 60);
        EXPECT_EQ(element->localPosition(), (Vec2{400, 400}));
        GameObject::Destroy(panel);
        GameObject::Destroy(elsewhere);
        engine.Step(1.0f / 60);
    }
}
