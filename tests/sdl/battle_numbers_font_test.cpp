// The floors' numbers of every default level measured with the game's own font: the layout must
// hold with the glyphs the window draws, not only with the headless runner's estimate.
#include <gtest/gtest.h>

#include "Offscreen.h"
#include "../game/battle/layout_fixture.h"

namespace {

// Records like the headless renderer, but sizes every text as the window's renderer does.
class FontMeasuringRenderer : public headless::RecordingRenderer {
public:
    sdl::SdlRenderer* font = nullptr;
    engine::Vec2 MeasureText(const std::string& utf8, const engine::TextStyle& style) override {
        return font ? font->MeasureText(utf8, style) : RecordingRenderer::MeasureText(utf8, style);
    }
};

struct GameFontLayout : layout_test::LayoutFixture {
    Offscreen offscreen{16, 16};
    FontMeasuringRenderer measuring;
    void SetUp() override {
        measuring.font = offscreen.r.get();
        renderer = &measuring;
        LayoutFixture::SetUp();
    }
};

TEST_F(GameFontLayout, FloorNumbersStandApartInsideTheirRoom) {
    // The font is there: a number measures wider than the headless estimate of its digits.
    engine::TextStyle probe;
    probe.size = 40;
    ASSERT_GT(measuring.MeasureText("88", probe).x, 0.55f * 40 * 2);
    int checked = 0;
    for (const Case& c : AllLevels()) {
        SCOPED_TRACE(c.Name());
        ASSERT_TRUE(Open(c.mode, c.level));
        // The font's digits are wider than the estimate: the longest numbers of the most
        // crowded rooms come out at about an eighth of the room's height.
        checked += CheckEveryFloorsNumbers(9);
        if (HasFailure()) return;
    }
    EXPECT_GT(checked, 500);
}

}  // namespace
