#include <gtest/gtest.h>

#include <cmath>

#include "Offscreen.h"
#include "engine/render/SpriteLibrary.h"
#include "game/presentation/art/ArtGallery.h"
#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"

namespace {
const engine::Color kBack = engine::Color::Hex(0xff00ff);  // a colour no drawing uses

// Every drawing, drawn alone into a box, paints a good part of its box and stays close to it:
// a blank drawing or one drawn at the wrong place or scale is caught here.
TEST(Art, EveryDrawingFillsItsBoxAndStaysInIt) {
    Offscreen o(400, 400);
    for (const ArtEntry& e : ArtLibrary::All()) {
        SCOPED_TRACE(e.name);
        float aspect = e.aspect.x / e.aspect.y;
        float bw = aspect >= 1 ? 200.0f : 200.0f * aspect, bh = aspect >= 1 ? 200.0f / aspect : 200.0f;
        engine::Rect box{200 - bw / 2, 200 - bh / 2, bw, bh};
        o.r->BeginFrame(kBack);
        ASSERT_TRUE(ArtLibrary::Draw(e.name, *o.r, ArtLibrary::BoxFor(box)));
        o.Finish();
        const Offscreen::Rgba back = o.At(0, 0);
        int inside = 0, outside = 0, boxArea = 0;
        const float margin = 0.12f * std::max(bw, bh);
        for (int y = 0; y < o.h; ++y)
            for (int x = 0; x < o.w; ++x) {
                bool inBox = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
                bool nearBox = x >= box.x - margin && x < box.x + box.w + margin && y >= box.y - margin &&
                               y < box.y + box.h + margin;
                bool painted = Offscreen::Diff(o.At(x, y), back) > 12;
                if (inBox) {
                    ++boxArea;
                    inside += painted;
                } else if (!nearBox) {
                    outside += painted;
                }
            }
        EXPECT_GT(inside, boxArea / 12) << "the drawing is (nearly) empty";
        EXPECT_EQ(outside, 0) << "the drawing spills far outside its box";
    }
}

TEST(Art, NamesAreUniqueAndCoverTheShopIcons) {
    std::set<std::string> seen;
    for (const ArtEntry& e : ArtLibrary::All()) EXPECT_TRUE(seen.insert(e.name).second) << "twice: " << e.name;
    for (const char* kind : {"gun", "axe", "head", "none"})
        for (int i = 0; i < ArtNames::kShopIconCount; ++i)
            EXPECT_TRUE(ArtLibrary::Find(ArtNames::ShopIcon(kind, i))) << kind << " " << i;
    EXPECT_EQ(ArtLibrary::Find("no_such_drawing"), nullptr);
}

// Registered sprites draw exactly what the art table draws (same pixels through the library).
TEST(Art, RegisteredSpritesDrawLikeTheTable) {
    RegisterGameArt();
    for (const char* name : {ArtNames::kFloor, ArtNames::kCoin, ArtNames::kWheelDisc}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::SpriteLibrary::Has(name));
        Offscreen a(120, 120), b(120, 120);
        engine::Affine box = ArtLibrary::BoxFor({10, 10, 100, 100});
        a.r->BeginFrame(kBack);
        ArtLibrary::Draw(name, *a.r, box);
        a.Finish();
        b.r->BeginFrame(kBack);
        engine::SpriteLibrary::Draw(name, *b.r, box);
        b.Finish();
        EXPECT_EQ(a.px, b.px);
    }
}

// A faded sprite is lighter on a white background than the opaque one, and a transparent one
// leaves it untouched.
TEST(Art, TintAlphaFadesTheDrawing) {
    auto darkness = [](float alpha) {
        Offscreen o(100, 100);
        o.r->BeginFrame(engine::Color(1, 1, 1, 1));
        ArtLibrary::Draw(ArtNames::kCoin, *o.r, ArtLibrary::BoxFor({0, 0, 100, 100}), engine::Color(1, 1, 1, alpha));
        o.Finish();
        long sum = 0;
        for (int y = 0; y < o.h; ++y)
            for (int x = 0; x < o.w; ++x) sum += 765 - (o.At(x, y).r + o.At(x, y).g + o.At(x, y).b);
        return sum;
    };
    long full = darkness(1), half = darkness(0.5f), none = darkness(0);
    EXPECT_GT(full, half);
    EXPECT_GT(half, 0);
    EXPECT_EQ(none, 0);
}

// The gallery lays every drawing out once over its pages and renders each page; the pictures
// are kept for a person to look at.
TEST(Art, GalleryShowsEveryDrawingOnce) {
    std::set<std::string> shown;
    ArtGallery g;
    for (int p = 0; p < ArtGallery::PageCount(g.perPage); ++p) {
        g.page = p;
        Offscreen o(1080, 1920);
        o.r->BeginFrame(engine::Color(0, 0, 0, 1));
        g.DrawOverlay(*o.r);
        o.Finish();
        o.Save("gallery_" + std::to_string(p) + ".png");
        for (auto& c : g.Layout({1080, 1920})) {
            EXPECT_TRUE(shown.insert(c.name).second);
            EXPECT_GE(c.box.x, c.cell.x);
            EXPECT_LE(c.box.x + c.box.w, c.cell.x + c.cell.w + 0.01f);
        }
    }
    EXPECT_EQ(shown.size(), ArtLibrary::All().size());
}
}  // namespace
