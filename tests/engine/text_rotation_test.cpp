#include <gtest/gtest.h>

#include <cmath>

#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/render/Screen.h"
#include "engine/ui/Builder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui_canvas_fixture.h"
#include "engine/ui_fake_renderer.h"

using namespace engine;

namespace {

using TextRotation = UiCanvasFixture;

// Wraps a turn into (-180, 180] so angles can be compared.
float Wrapped(float deg) {
    float d = std::remainder(deg, 360.0f);
    return d <= -180.0f ? d + 360.0f : d;
}

}  // namespace

// A label under turned and scaled parents is drawn turned as its parents turn it on screen:
// the interface turns counter-clockwise for positive angles, the screen's rotation is clockwise
// with y down, so a parent at +90 gives -90. A label mirrored left to right stays readable
// (upright), and squashing its parent does not turn it.
TEST_F(TextRotation, LabelsTurnWithTheirParents) {
    struct Case {
        const char* name;
        float outer, inner;  // rotations of the two parents
        Vec2 outerScale, innerScale;
        float expect;  // the style's rotation
    };
    const Case cases[] = {
        {"upright", 0, 0, {1, 1}, {1, 1}, 0},
        {"quarter turn", 90, 0, {1, 1}, {1, 1}, -90},
        {"clockwise", -30, 0, {1, 1}, {1, 1}, 30},
        {"nested turns add", 30, 60, {1, 1}, {1, 1}, -90},
        {"half turn", 180, 0, {1, 1}, {1, 1}, 180},
        {"turn back to upright", 200, 160, {1, 1}, {1, 1}, 0},
        {"mirrored left to right", 0, 0, {-1, 1}, {1, 1}, 0},
        {"mirrored and turned", 45, 0, {-1, 1}, {1, 1}, -45},
        {"scaled unevenly", 0, 0, {2, 0.5f}, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Node outer = b.Image("Outer", root).Size(300, 300);
        outer.go()->SetLocalRotation(c.outer);
        outer.go()->SetLocalScale(c.outerScale);
        ui::Node inner = b.Image("Inner", outer).Size(200, 200);
        inner.go()->SetLocalRotation(c.inner);
        inner.go()->SetLocalScale(c.innerScale);
        b.Label("Label", inner, "1000").Size(160, 60);
        Draw();
        const UiFakeRenderer::Label* label = nullptr;
        for (auto& t : r.texts)
            if (t.text == "1000") label = &t;
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(Wrapped(label->style.rotation - c.expect), 0, 0.05f) << label->style.rotation;
        outer.go()->SetActive(false);  // out of the next case's picture
    }
}

// The lines of a turned multi-line label lie along the turned up direction, each turned the
// same way.
TEST_F(TextRotation, LinesOfATurnedLabelStackAlongItsSide) {
    ui::Node parent = b.Image("Parent", root).Size(400, 400);
    parent.go()->SetLocalRotation(90);
    b.Label("Label", parent, "one\ntwo").Size(300, 200);
    Draw();
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_NEAR(r.texts[0].style.rotation, -90, 0.05f);
    EXPECT_NEAR(r.texts[1].style.rotation, -90, 0.05f);
    // Turned counter-clockwise a quarter, "down" the label runs to the screen's right.
    EXPECT_NEAR(r.texts[0].pos.y, r.texts[1].pos.y, 0.01f);
    EXPECT_LT(r.texts[0].pos.x, r.texts[1].pos.x);
}
