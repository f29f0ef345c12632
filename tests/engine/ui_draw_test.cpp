/*
 * Checks what a canvas hands to the renderer: drawing order, screen positions, colours, clips and
 * text layout. Most tests build nodes with `b` under `root`, call Draw, and then read the recorded
 * calls from `r`; a change to a node is visible there only after another Draw. Expected positions
 * convert between two systems: the interface counts y upwards, while the screen counts it
 * downwards from the top left corner.
 */
#include <gtest/gtest.h>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui_canvas_fixture.h"
#include "engine/ui_fake_renderer.h"

using namespace engine;

namespace {

class UiDraw : public UiCanvasFixture {
protected:
    // Returns the first recorded text that matches exactly, or null if it was not drawn. The
    // pointer leads into r.texts and is good only until the next Draw.
    const UiFakeRenderer::Label* FindText(const std::string& s) const {
        for (auto& t : r.texts)
            if (t.text == s) return &t;
        return nullptr;
    }
};

}  // namespace

TEST_F(UiDraw, HierarchyOrderParentsFirstSiblingsInOrder) {
    // Recorded shapes carry no names, so each image gets its own colour to be recognised by. A1
    // must come between A and B, and the inactive fourth image must leave no shape.
    ui::Node a = b.Image("A", root).Color({1, 0, 0, 1});
    b.Image("A1", a).Color({0, 1, 0, 1});
    b.Image("B", root).Color({0, 0, 1, 1});
    b.Image("Hidden", root).Color({1, 1, 0, 1}).Active(false);
    Draw();
    ASSERT_EQ(r.polygons.size(), 3u);
    EXPECT_EQ(r.polygons[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(r.polygons[1].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(r.polygons[2].color, (Color{0, 0, 1, 1}));
}

TEST_F(UiDraw, ImagesLandOnTheirScreenRectangle) {
    // Half the fixture's 1080 x 1920, so canvas units shrink by 0.5. The box spans 20 to 220
    // across and 40 to 140 down from the top left, which becomes 10 to 110 and 20 to 70 on screen.
    Screen::SetSize({540, 960});
    b.Image("Box", root).Anchor({0, 1}).Pivot({0, 1}).Size(200, 100).Pos(20, -40);
    Draw();
    ASSERT_EQ(r.polygons.size(), 1u);
    // Taking the extremes of all points keeps the check independent of which corner comes first
    // and of the winding.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (auto p : r.polygons[0].points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    EXPECT_NEAR(x0, 10, 1e-3f);
    EXPECT_NEAR(x1, 110, 1e-3f);
    EXPECT_NEAR(y0, 20, 1e-3f);  // screen y grows downwards
    EXPECT_NEAR(y1, 70, 1e-3f);
}

TEST_F(UiDraw, LabelFadesThroughTheTweenLibrary) {
    ui::Node l = b.Label("Gold", root, "1234");
    Text* t = l.text();
    // Linear easing makes the alpha predictable: halfway through the second it is 0.5, and the
    // tolerance leaves room for frame steps.
    Tweens::Fade(t, l.go(), 0, 1.0f).SetEase(Ease::Linear);
    engine.RunFor(0.5f);
    EXPECT_NEAR(t->GetAlpha(), 0.5f, 0.02f);
    Draw();
    ASSERT_NE(FindText("1234"), nullptr);
    EXPECT_NEAR(FindText("1234")->style.color.a, 0.5f, 0.02f);
    // The outline fades with the text.
    EXPECT_NEAR(FindText("1234")->style.outlineColor.a, 0.5f, 0.02f);
    // Now 1.1 s have run, past the end of the tween, so the alpha must be exactly 0 and not merely
    // close to it.
    engine.RunFor(0.6f);
    EXPECT_EQ(t->GetAlpha(), 0.0f);
    Draw();
    EXPECT_EQ(FindText("1234"), nullptr);  // fully transparent: nothing drawn
}

TEST_F(UiDraw, GroupAlphaMultipliesIntoTheSubtree) {
    // Alphas multiply down the tree: the image gets 0.5 * 0.8 = 0.4 and the label 0.5 * 0.5 =
    // 0.25. The groups themselves draw no shape.
    ui::Node panel = b.Group("Panel", root).Group(0.5f);
    b.Image("Img", panel).Color({1, 1, 1, 0.8f});
    ui::Node inner = b.Group("Inner", panel).Group(0.5f);
    b.Label("Txt", inner, "hi");
    Draw();
    ASSERT_EQ(r.polygons.size(), 1u);
    EXPECT_NEAR(r.polygons[0].color.a, 0.4f, 1e-4f);
    ASSERT_NE(FindText("hi"), nullptr);
    EXPECT_NEAR(FindText("hi")->style.color.a, 0.25f, 1e-4f);

    // The group is fadeable like any element.
    auto* g = panel.go()->GetComponent<UIGroup>();
    // Only the outer group is faded, yet the label inside the inner one must vanish as well.
    Tweens::Fade(g, panel.go(), 0, 0.2f);
    engine.RunFor(0.3f);
    Draw();
    EXPECT_TRUE(r.polygons.empty());
    EXPECT_TRUE(r.texts.empty());
}

TEST_F(UiDraw, DisabledButtonsAreDrawnGreyed) {
    ui::Node btn = b.Button("Buy", root, "BUY");
    btn.Color({0.2f, 0.8f, 0.2f, 1});
    Draw();
    // Kept as a copy, because the next Draw empties the vector it comes from.
    Color on = r.polygons.at(0).color;
    btn.Interactable(false);
    Draw();
    Color off = r.polygons.at(0).color;
    EXPECT_LT(off.g, on.g);
    EXPECT_LT(off.a, on.a);
    btn.Interactable(true);
    Draw();
    // Exact equality shows that greying is worked out from the button's own colour and does not
    // wear it down.
    EXPECT_EQ(r.polygons.at(0).color, on);
}

TEST_F(UiDraw, TextAlignmentWrapAndFit) {
    // 400 units wide at 40 units: the fake font is 20 units a character, 20 characters a line.
    ui::Node l = b.Label("Msg", root, "aaaa bbbb cccc dddd eeee", 40).Size(400, 300);
    Text* t = l.text();
    // The first four words take 19 characters, 380 units; a fifth would make 24 characters, 480
    // units, and pass the 400.
    t->wrap = true;
    Draw();
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[0].text, "aaaa bbbb cccc dddd");
    EXPECT_EQ(r.texts[1].text, "eeee");
    EXPECT_GT(r.texts[1].pos.y, r.texts[0].pos.y);  // the second line lies lower on screen
    // A wider rectangle (or a new text) is measured again, not served from the last layout.
    l.Size(800, 300);
    Draw();
    ASSERT_EQ(r.texts.size(), 1u);
    // At 800 units a line holds 40 characters. The earlier 24 fit on one line, but these 49 need
    // two.
    t->text = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj";
    Draw();
    EXPECT_EQ(r.texts.size(), 2u);
    l.Size(400, 300);
    t->text = "aaaa bbbb cccc dddd eeee";

    t->wrap = false;
    t->text = "line one\nline two";
    t->alignment = TextAlign::Left;
    t->verticalAlignment = VerticalAlign::Top;
    Draw();
    ASSERT_EQ(r.texts.size(), 2u);
    // The rectangle is centred at (540, 960) and 400 x 300 in size, so its left edge is at 340 and
    // its top at 810. The first line's recorded y is half a line height below that top.
    EXPECT_NEAR(r.texts[0].pos.x, 540 - 200, 1e-3f);  // left edge of the rectangle
    EXPECT_NEAR(r.texts[0].pos.y, 960 - 150 + 40 * t->lineSpacing / 2, 1e-3f);

    // 35 characters at size 40 would take 700 units. To fit 400 without wrapping, the size has to
    // drop to about 22.9, but never below minFontSize.
    t->text = "a very long title that does not fit";
    t->bestFit = true;
    Draw();
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_LE(r.MeasureText(r.texts[0].text, r.texts[0].style).x, 400.5f);
    EXPECT_GE(r.texts[0].style.size, t->minFontSize);
}

TEST_F(UiDraw, MasksClipTheirSubtreeOnly) {
    ui::Node view = b.Group("View", root).Anchor({0.5f, 0.5f}).Size(200, 100).Mask();
    b.Image("Inside", view);
    b.Image("After", root);
    Draw();
    // The clip must close before "After" is drawn, or the sibling would be cut off too. The masked
    // group adds no polygon of its own.
    EXPECT_EQ(r.order, (std::vector<std::string>{"clip", "poly", "unclip", "poly"}));
    ASSERT_EQ(r.clips.size(), 1u);
    // In screen coordinates: 540 - 100 = 440 and 960 - 50 = 910.
    EXPECT_EQ(r.clips[0], (Rect{440, 910, 200, 100}));
}

TEST_F(UiDraw, RoundedCornersStayInsideTheRectangle) {
    Rect rc{0, 0, 100, 40};
    // The radius is cut from 30 to 20, half the height. Four steps per corner give five points
    // each, 20 in all; a radius of 0 leaves just the four corners.
    auto pts = Image::RoundedRect(rc, 30, 4);  // radius larger than half the height is capped
    EXPECT_EQ(pts.size(), 20u);
    for (auto p : pts) {
        EXPECT_GE(p.x, -1e-3f);
        EXPECT_LE(p.x, 100 + 1e-3f);
        EXPECT_GE(p.y, -1e-3f);
        EXPECT_LE(p.y, 40 + 1e-3f);
    }
    EXPECT_EQ(Image::RoundedRect(rc, 0).size(), 4u);
}

TEST_F(UiDraw, FilledImageShowsItsShare) {
    ui::Node bar = b.Image("Bar", root).Size(400, 50);
    Image* img = bar.image();
    img->fill = ImageFill::Horizontal;
    img->fillAmount = 0.25f;
    // The rectangle is local and centred, from -200 to 200. A quarter of 400 is 100 wide, starting
    // at -200, or at 200 - 100 = 100 when filled from the end.
    EXPECT_EQ(img->DrawRect(), (Rect{-200, -25, 100, 50}));
    img->fillFromEnd = true;
    EXPECT_EQ(img->DrawRect(), (Rect{100, -25, 100, 50}));
    img->fillAmount = 0;
    Draw();
    EXPECT_TRUE(r.polygons.empty());
}

TEST_F(UiDraw, NestedCanvasIsNotDrawnTwice) {
    b.Image("Outer", root);
    // The fixture's Draw covers the outer canvas only, so the inner canvas and its image must be
    // left out of this recording.
    ui::Node inner = b.Canvas("Inner", root);
    b.Image("InnerImg", inner);
    Draw();
    EXPECT_EQ(r.polygons.size(), 1u);
}

TEST_F(UiDraw, SpritesFillTheirBoxUprightAndTinted) {
    Affine seen;
    Color tint;
    int calls = 0;
    // The callback only notes the box and tint it is given and draws nothing, so a recorded
    // polygon would mean the plain colour was drawn as well.
    SpriteLibrary::Register("ui_test_flag", [&](Renderer&, const Affine& box, Color t) {
        seen = box;
        tint = t;
        ++calls;
    }, {2, 1});
    ui::Node img = b.Image("Flag", root, "ui_test_flag").Anchor({0, 1}).Pivot({0, 1}).Size(400, 400).Color({1, 0, 0, 0.5f});
    Draw();
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(r.polygons.empty());
    // The picture's top left corner is the rectangle's top left on screen, its bottom right the
    // rectangle's bottom right.
    Vec2 tl = seen.Apply({0, 0}), br = seen.Apply({1, 1});
    EXPECT_NEAR(tl.x, 0, 1e-3f);
    EXPECT_NEAR(tl.y, 0, 1e-3f);
    EXPECT_NEAR(br.x, 400, 1e-3f);
    EXPECT_NEAR(br.y, 400, 1e-3f);
    EXPECT_EQ(tint, (Color{1, 0, 0, 0.5f}));

    // Kept proportions: a 2 x 1 picture in a square sits in its middle band.
    img.image()->preserveAspect = true;
    // At 400 wide the picture is 200 high, which leaves (400 - 200) / 2 = 100 above and below.
    Draw();
    EXPECT_NEAR(seen.Apply({0, 0}).y, 100, 1e-3f);
    EXPECT_NEAR(seen.Apply({1, 1}).y, 300, 1e-3f);

    img.image()->preserveAspect = false;
    img.image()->SetNativeSize();
    EXPECT_EQ(img.rect()->size(), (Vec2{800, 400}));

    // A name the library does not know shows the plain colour instead of nothing.
    img.image()->sprite = "ui_test_missing";
    Draw();
    EXPECT_EQ(r.polygons.size(), 1u);
    // The callback refers to local variables of this test, so its entry must not stay in the
    // library after they are gone.
    SpriteLibrary::Remove("ui_test_flag");
}
