#include <gtest/gtest.h>

#include <cmath>

#include "Offscreen.h"
#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"

namespace {
const engine::Color kBack = engine::Color::Hex(0xff00ff);  // a colour no drawing uses

// The repeating pieces of the backdrop are laid one period apart and overlap by their repeated
// start. Two neighbours drawn that way must look like one piece across the overlap: the right
// one draws there what the left one already has, and no line shows where it begins. A drawing
// whose end does not repeat its start, or whose layers show at its edge, fails here.
struct Repeat {
    const char* name;
    bool vertical;  // repeats down as well as across
};
void PrintTo(const Repeat& r, std::ostream* os) { *os << r.name; }

class BackdropTiles : public ::testing::TestWithParam<Repeat> {};

TEST_P(BackdropTiles, NeighboursMeetWithoutASeam) {
    const Repeat rep = GetParam();
    const ArtEntry* e = ArtLibrary::Find(rep.name);
    ASSERT_NE(e, nullptr);
    const int period = 320;
    const float w = period * (1 + ArtNames::kTileOverlap);
    const float h = rep.vertical ? w * e->aspect.y / e->aspect.x : std::round(w * e->aspect.y / e->aspect.x);
    const int periodY = rep.vertical ? static_cast<int>(std::lround(h / (1 + ArtNames::kTileOverlap))) : 0;
    const int width = static_cast<int>(w) + period + 4, height = static_cast<int>(h) + periodY + 4;

    auto render = [&](bool neighbours) {
        auto o = std::make_unique<Offscreen>(width, height);
        o->r->BeginFrame(kBack);
        ArtLibrary::Draw(rep.name, *o->r, ArtLibrary::BoxFor({0, 0, w, h}));
        if (neighbours) {
            ArtLibrary::Draw(rep.name, *o->r, ArtLibrary::BoxFor({static_cast<float>(period), 0, w, h}));
            if (rep.vertical) {
                ArtLibrary::Draw(rep.name, *o->r, ArtLibrary::BoxFor({0, static_cast<float>(periodY), w, h}));
                ArtLibrary::Draw(rep.name, *o->r, ArtLibrary::BoxFor({static_cast<float>(period), static_cast<float>(periodY), w, h}));
            }
        }
        o->Finish();
        return o;
    };
    auto alone = render(false), pair = render(true);
    pair->Save(std::string("backdrop_tiles_") + rep.name + ".png");

    // Across: the overlap band [period, w) within the first piece's rows.
    int pixels = 0, off = 0;
    const int rows = rep.vertical ? periodY : static_cast<int>(h);
    for (int y = 0; y < rows; ++y)
        for (int x = period; x < static_cast<int>(w); ++x) {
            ++pixels;
            off += Offscreen::Diff(alone->At(x, y), pair->At(x, y)) > 24;
        }
    // Down: the overlap band [periodY, h) within the first piece's columns.
    if (rep.vertical)
        for (int y = periodY; y < static_cast<int>(h); ++y)
            for (int x = 0; x < period; ++x) {
                ++pixels;
                off += Offscreen::Diff(alone->At(x, y), pair->At(x, y)) > 24;
            }
    ASSERT_GT(pixels, 0);
    // A seam is a whole line of the band (a tenth of it); edges drawn a hair apart are fewer.
    EXPECT_LT(off, pixels / 50) << off << " of " << pixels << " pixels of the overlap change under the neighbour";
}

INSTANTIATE_TEST_SUITE_P(Art, BackdropTiles,
                         ::testing::Values(Repeat{ArtNames::kBackdropMountains, false}, Repeat{ArtNames::kBackdropHills, false},
                                           Repeat{ArtNames::kBackdropGround, false}, Repeat{ArtNames::kBackdropEarth, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
