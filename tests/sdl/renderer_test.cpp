#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>

#include "Offscreen.h"
#include "backends/sdl/Tessellator.h"

using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {
const Color kBlack(0, 0, 0, 1), kWhite(1, 1, 1, 1), kRed(1, 0, 0, 1);

float TriangleArea(const std::vector<Vec2>& p, const std::vector<int>& idx) {
    float a = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec2 u = p[static_cast<size_t>(idx[i])], v = p[static_cast<size_t>(idx[i + 1])], w = p[static_cast<size_t>(idx[i + 2])];
        a += std::fabs((v.x - u.x) * (w.y - u.y) - (w.x - u.x) * (v.y - u.y)) * 0.5f;
    }
    return a;
}

// Triangles cover the polygon exactly: their areas add up to its area, for convex and concave
// outlines in either winding; shapes without area give none.
TEST(Tessellator, TrianglesCoverThePolygon) {
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        float area;
    };
    const std::vector<Case> cases = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        // Starts at a corner from which a plain fan would cross the notch.
        {"L shape", {{10, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}, {10, 0}}, 64},
        {"L shape reversed", {{0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}, {0, 0}}, 64},
        {"star", {}, 0},
        {"collinear", {{0, 0}, {5, 0}, {10, 0}}, 0},
        {"two points", {{0, 0}, {5, 5}}, 0},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "star") {
            for (int i = 0; i < 10; ++i) {
                float r = i % 2 ? 4.0f : 10.0f, a = engine::kPi * static_cast<float>(i) / 5.0f;
                c.pts.push_back({r * std::sin(a), -r * std::cos(a)});
            }
            c.area = std::fabs(sdl::Tessellator::SignedArea(c.pts));
        }
        auto idx = sdl::Tessellator::Triangulate(c.pts);
        EXPECT_EQ(idx.size() % 3, 0u);
        EXPECT_NEAR(TriangleArea(c.pts, idx), c.area, 1e-3f);
        if (c.area > 0) {
            EXPECT_EQ(idx.size(), (c.pts.size() - 2) * 3);
        }
    }
}

TEST(Tessellator, BadPointsAddNothing) {
    sdl::Tessellator t;
    const float nan = std::nanf("");
    std::vector<Vec2> withNan = {{0, 0}, {nan, 1}, {1, 1}};
    t.FillPolygon(withNan, kRed);
    std::vector<Vec2> repeated = {{3, 3}, {3, 3}, {3, 3}, {3, 3}};
    t.FillPolygon(repeated, kRed);
    t.StrokePolyline(repeated, 2, kRed, true);
    t.FillCircle({5, 5}, -2, kRed);
    t.FillRect({0, 0, -5, 5}, kRed, kRed);
    EXPECT_TRUE(t.Empty());
}

// Points that lie within a small fraction of a pixel of the way between their neighbours are
// dropped before tessellating; what the shape needs stays. Counted by the outline's vertices
// (two rings for a fill, four rows for a stroke), so a point dropped wrongly or kept needlessly
// shows.
TEST(Tessellator, PointsOnTheWayBetweenTheirNeighboursAreDropped) {
    const engine::Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        bool fill, closed;
        size_t kept;  // points of the outline left
        std::vector<engine::Color> colours = {};
    };
    const std::vector<Case> cases = {
        {"a straight line of many points", {{0, 0}, {1, 0}, {2.5f, 0}, {3, 0}, {7, 0}}, false, false, 2},
        {"a line's points a hundredth of a pixel off", {{0, 0}, {1, 0.01f}, {2, -0.02f}, {3, 0.01f}, {9, 0}}, false, false, 2},
        {"a point a quarter of a pixel off", {{0, 0}, {5, 0.25f}, {10, 0}}, false, false, 3},
        {"a corner", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, false, false, 3},
        {"a line turning back on itself", {{0, 0}, {10, 0}, {5, 0}}, false, false, 3},
        {"a gentle arc: each point within tolerance of its neighbours' chord, not of the whole",
         {{0, 0}, {1, 0.04f}, {2, 0.16f}, {3, 0.36f}, {4, 0.64f}}, false, false, 3},
        {"a square's outline with points along its sides", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}, true, true, 4},
        {"a square starting halfway along a side", {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true, true, 4},
        {"a square starting at a corner", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, true, 4},
        {"a closed stroke starting halfway along a side", {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, false, true, 4},
        {"a midpoint of another colour", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true, true, 5, {red, blue, red, red, red}},
        {"a shape thinner than the tolerance", {{0, 0}, {5, 0.02f}, {10, 0}, {5, 0.05f}}, true, true, 4},
        {"a circle of a tenth of a pixel: still a shape, of three points", {}, true, true, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<Vec2> pts = k.pts;
        if (pts.empty())
            for (int i = 0; i < 12; ++i) {
                const float a = 2 * engine::kPi * static_cast<float>(i) / 12;
                pts.push_back({5 + 0.1f * std::cos(a), 5 + 0.1f * std::sin(a)});
            }
        for (const bool straighten : {true, false}) {
            sdl::Tessellator t;
            if (!straighten) t.straighten = 0;
            if (!k.fill) t.StrokePolyline(pts, 2, red, k.closed);
            else if (k.colours.empty()) t.FillPolygon(pts, red);
            else t.FillPolygon(pts, k.colours);
            EXPECT_EQ(t.vertices.size(), (k.fill ? 2 : 4) * (straighten ? k.kept : pts.size())) << (straighten ? "" : "every point kept");
            EXPECT_FALSE(t.Empty());
        }
    }
}

TEST(Tessellator, CirclesGetSmootherWithSize) {
    EXPECT_LT(sdl::Tessellator::CircleSegments(2), sdl::Tessellator::CircleSegments(50));
    EXPECT_LE(sdl::Tessellator::CircleSegments(50), sdl::Tessellator::CircleSegments(500));
    EXPECT_EQ(sdl::Tessellator::CircleSegments(0), 0);
}

// A concave polygon is filled inside and leaves its notch empty.
TEST(SdlRenderer, FillsConcavePolygonsExactly) {
    Offscreen o(40, 40);
    o.r->BeginFrame(kBlack);
    std::vector<Vec2> l = {{30, 10}, {10, 10}, {10, 30}, {0, 30}, {0, 0}, {30, 0}};
    o.r->FillPolygon(l, kWhite);
    o.Finish();
    EXPECT_EQ(o.At(5, 5).r, 255);    // the corner
    EXPECT_EQ(o.At(25, 5).r, 255);   // the arm along the top
    EXPECT_EQ(o.At(5, 25).r, 255);   // the arm down the side
    EXPECT_EQ(o.At(20, 20).r, 0);    // the notch
    EXPECT_EQ(o.At(35, 35).r, 0);
}

// Edges are feathered: a pixel on a circle's rim is partly covered, the shape's size is kept.
TEST(SdlRenderer, EdgesAreSmoothAndKeepTheirSize) {
    Offscreen o(60, 60);
    o.r->BeginFrame(kBlack);
    o.r->FillCircle({30, 30}, 19.5f, kWhite);  // the rim crosses the middle of pixel 10
    o.Finish();
    EXPECT_EQ(o.At(30, 30).r, 255);
    EXPECT_EQ(o.At(30, 5).r, 0);
    // Along the row through the centre, the rim pixel is neither fully lit nor dark.
    int rim = o.At(10, 30).r;
    EXPECT_GT(rim, 40);
    EXPECT_LT(rim, 220);
    // Coverage across the row matches the diameter within a pixel.
    int sum = 0;
    for (int x = 0; x < 60; ++x) sum += o.At(x, 30).r;
    EXPECT_NEAR(sum / 255.0, 39.0, 1.2);
}

TEST(SdlRenderer, StrokesHaveTheirWidth) {
    Offscreen o(60, 60);
    o.r->BeginFrame(kBlack);
    std::vector<Vec2> line = {{5, 30}, {55, 30}};
    o.r->StrokePolyline(line, 6, kWhite, false);
    o.Finish();
    int sum = 0;
    for (int y = 0; y < 60; ++y) sum += o.At(30, y).r;
    EXPECT_NEAR(sum / 255.0, 6.0, 1.0);
    EXPECT_EQ(o.At(30, 10).r, 0);
}

TEST(SdlRenderer, GradientRunsTopToBottom) {
    Offscreen o(10, 100);
    o.r->BeginFrame(kBlack);
    o.r->FillVerticalGradient({0, 0, 10, 100}, kRed, Color(0, 0, 1, 1));
    o.Finish();
    EXPECT_GT(o.At(5, 2).r, 240);
    EXPECT_LT(o.At(5, 2).b, 15);
    EXPECT_GT(o.At(5, 97).b, 240);
    EXPECT_NEAR(o.At(5, 50).r, 128, 12);
}

TEST(SdlRenderer, PerPointColoursBlendAcrossThePolygon) {
    Offscreen o(100, 20);
    o.r->BeginFrame(kBlack);
    std::vector<Vec2> pts = {{0, 0}, {100, 0}, {100, 20}, {0, 20}};
    std::vector<Color> cols = {kRed, kWhite, kWhite, kRed};
    o.r->FillPolygonColors(pts, cols);
    o.Finish();
    EXPECT_LT(o.At(3, 10).g, 30);
    EXPECT_GT(o.At(96, 10).g, 225);
}

// Clipping: nested clips intersect, popping restores, and an empty clip hides everything (SDL on
// its own would read an empty clip rectangle as "no clipping").
TEST(SdlRenderer, ClipsNestAndAnEmptyClipHidesAll) {
    Offscreen o(40, 40);
    o.r->BeginFrame(kBlack);
    o.r->PushClip({0, 0, 20, 40});
    o.r->PushClip({10, 0, 30, 20});
    o.r->FillRect({0, 0, 40, 40}, kWhite);  // only x 10..20, y 0..20
    o.r->PopClip();
    o.r->FillRect({0, 30, 40, 10}, kRed);   // x 0..20 only
    o.r->PushClip({5, 5, 0, 10});
    o.r->FillRect({0, 0, 40, 40}, Color(0, 1, 0, 1));
    o.r->DrawText("hidden", {20, 20}, engine::TextStyle{});
    o.r->PopClip();
    o.r->PopClip();
    o.r->PopClip();  // one too many: ignored
    o.Finish();
    EXPECT_EQ(o.At(15, 10).r, 255);
    EXPECT_EQ(o.At(5, 10).r, 0);
    EXPECT_EQ(o.At(25, 10).r, 0);
    EXPECT_EQ(o.At(15, 25).r, 0);
    EXPECT_EQ(o.At(5, 35).r, 255);
    EXPECT_EQ(o.At(5, 35).g, 0);
    EXPECT_EQ(o.At(30, 35).r, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(o.At(x, y).g == 255 && o.At(x, y).r == 0, false) << x << "," << y;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
    float cx() const { return (x0 + x1) / 2.0f; }
    float cy() const { return (y0 + y1) / 2.0f; }
};
Box Painted(const Offscreen& o) {
    Box b;
    for (int y = 0; y < o.h; ++y)
        for (int x = 0; x < o.w; ++x)
            if (o.At(x, y).r + o.At(x, y).g + o.At(x, y).b > 60) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Text is anchored as the interface expects: left, centre or right edge at pos.x, the line's
// vertical centre at pos.y; and its measured width matches what is drawn.
TEST(SdlRenderer, TextIsPlacedByItsAnchor) {
    Offscreen probe(10, 10);
    if (!probe.r->hasFont()) GTEST_SKIP() << "no font on this machine";
    struct Case {
        engine::TextAlign align;
        float expectX;  // where the painted box's left, centre or right lies
    };
    for (Case c : {Case{engine::TextAlign::Left, 50}, Case{engine::TextAlign::Center, 200}, Case{engine::TextAlign::Right, 350}}) {
        Offscreen o(400, 100);
        o.r->BeginFrame(kBlack);
        engine::TextStyle st;
        st.size = 40;
        st.align = c.align;
        Vec2 pos{c.expectX, 50};
        o.r->DrawText("HP 128", pos, st);
        Vec2 m = o.r->MeasureText("HP 128", st);
        o.Finish();
        Box b = Painted(o);
        ASSERT_FALSE(b.empty());
        float got = c.align == engine::TextAlign::Left ? b.x0 : c.align == engine::TextAlign::Right ? b.x1 : b.cx();
        EXPECT_NEAR(got, c.expectX, 4.0f);
        EXPECT_NEAR(b.cy(), 50, 6.0f);
        EXPECT_NEAR(static_cast<float>(b.x1 - b.x0), m.x, 6.0f);
        EXPECT_GT(m.y, 30);
    }
}

TEST(SdlRenderer, OutlinedTextShowsBothColoursAndMultiLineIsTaller) {
    Offscreen o(300, 200);
    if (!o.r->hasFont()) GTEST_SKIP() << "no font on this machine";
    o.r->BeginFrame(Color(0, 0, 1, 1));
    engine::TextStyle st;
    st.size = 48;
    st.outline = 4;
    st.color = kWhite;
    st.outlineColor = kRed;
    o.r->DrawText("57", {150, 100}, st);
    o.Finish();
    bool white = false, red = false;
    for (int y = 0; y < o.h; ++y)
        for (int x = 0; x < o.w; ++x) {
            auto p = o.At(x, y);
            white |= p.r > 240 && p.g > 240 && p.b > 240;
            red |= p.r > 240 && p.g < 20 && p.b < 20;
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(red);
    engine::TextStyle plain;
    EXPECT_GT(o.r->MeasureText("a\nb", plain).y, o.r->MeasureText("a", plain).y * 1.6f);
    EXPECT_EQ(o.r->MeasureText("", plain).x, 0);
}

// On the GPU path a text's outline and fill come from one texture, whose colour and alpha are
// set for each copy: a label drawn after the same text in other colours looks exactly as it
// does drawn alone, upright or turned, with an outline or without.
TEST(SdlRenderer, ALabelLooksTheSameAfterItsTextInOtherColours) {
    struct Case {
        const char* name;
        float outline, rotation;
        Color before;  // the same text drawn first, above, in this fill colour
    };
    const Case cases[] = {
        {"outlined, after a translucent green", 3, 0, Color(0, 1, 0, 0.4f)},
        {"outlined and turned, after a blue", 3, 20, Color(0, 0, 1, 1)},
        {"plain, after a translucent yellow", 0, 0, Color(1, 1, 0, 0.5f)},
        {"plain and turned, after a green", 0, -30, Color(0, 1, 0, 1)},
    };
    const int w = 220, h = 220;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TextStyle st;
        st.size = 26;
        st.outline = c.outline;
        st.outlineColor = Color(1, 0.2f, 0.1f, 1);
        st.color = Color(1, 1, 1, 0.9f);
        st.rotation = c.rotation;
        engine::TextStyle first = st;
        first.color = c.before;
        bool font = true;
        auto draw = [&](bool withFirst) {
            Offscreen o(w, h, sdl::SdlRenderer::Mode::Geometry);
            font = o.r->hasFont();
            o.r->BeginFrame(Color(0.1f, 0.1f, 0.3f, 1));
            if (withFirst) o.r->DrawText("Gold 57", {110, 45}, first);
            o.r->DrawText("Gold 57", {110, 165}, st);
            o.Finish();
            return o.px;
        };
        const auto alone = draw(false), after = draw(true);
        if (!font) GTEST_SKIP() << "no font on this machine";
        ASSERT_EQ(alone.size(), after.size());
        int differ = 0, lit = 0;
        for (size_t i = static_cast<size_t>(w) * (h / 2) * 4; i < alone.size(); i += 4) {
            differ += alone[i] != after[i] || alone[i + 1] != after[i + 1] || alone[i + 2] != after[i + 2];
            lit += alone[i] > 200;
        }
        EXPECT_GT(lit, 50) << "the label was not drawn";
        EXPECT_EQ(differ, 0) << "pixels of the lower label that differ";
    }
}

// Text that stops being drawn is released after a while: a number counting up every frame does
// not pile up textures.
TEST(SdlRenderer, TextCacheReleasesWhatIsNoLongerDrawn) {
    Offscreen o(100, 50);
    if (!o.r->hasFont()) GTEST_SKIP() << "no font on this machine";
    engine::TextStyle st;
    for (int f = 0; f < 300; ++f) {
        o.r->BeginFrame(kBlack);
        o.r->DrawText(std::to_string(f), {50, 25}, st);
        o.r->DrawText("Level 3", {50, 25}, st);
        o.r->EndFrame();
    }
    size_t n = o.r->textCache().size();
    EXPECT_LT(n, 200u);  // about maxIdleFrames + 30 counting strings, plus the label
    EXPECT_GE(n, 2u);
    for (int f = 0; f < 400; ++f) {
        o.r->BeginFrame(kBlack);
        o.r->DrawText("Level 3", {50, 25}, st);
        o.r->EndFrame();
    }
    EXPECT_EQ(o.r->textCache().size(), 1u);
}

// The font's bytes are read once and every size opens its own face over them: a file that is
// missing or no font is refused with the cache left without a font, and a good one opened
// afterwards measures each size as its own face (the measures are kept by size and text).
TEST(SdlRenderer, TextCacheOpensTheFontFromItsBytes) {
    const std::string font = sdl::FindDefaultFont();
    if (font.empty()) GTEST_SKIP() << "no font on this machine";
    const std::string garbage = testing::TempDir() + "/not-a-font.ttf";
    {
        std::ofstream out(garbage, std::ios::binary);
        out << std::string(4096, 'x');
    }
    sdl::TextCache cache;
    for (const std::string& bad : {testing::TempDir() + "/missing.ttf", garbage}) {
        EXPECT_FALSE(cache.Open(nullptr, bad, true)) << bad;
        EXPECT_FALSE(cache.ready()) << bad;
        EXPECT_EQ(cache.Measure("12", engine::TextStyle{}).x, 0) << bad;
    }
    ASSERT_TRUE(cache.Open(nullptr, font, true));
    float last = 0;
    for (float size : {12.0f, 24.0f, 48.0f}) {
        engine::TextStyle st;
        st.size = size;
        const float w = cache.Measure("1234", st).x;
        EXPECT_GT(w, last * 1.6f) << size;
        last = w;
        EXPECT_NE(cache.Get("1234", st), nullptr) << size;
        // A size measured before, now with an outline: the outline still counts.
        st.outline = 3;
        EXPECT_EQ(cache.Measure("1234", st).x, w + 6) << size;
    }
}

// A text's entry is found again for the same style and never for one that draws differently:
// another size, outline width or outline colour; the fill's colour too for the canvas, which
// draws it in, but not for the GPU, which tints one white texture. Sizes 256 apart, the same
// text with its size's digits before it, and a line that merely starts like another stay apart.
TEST(SdlRenderer, TextCacheTellsStylesApart) {
    const std::string font = sdl::FindDefaultFont();
    if (font.empty()) GTEST_SKIP() << "no font on this machine";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
    engine::TextStyle base;
    base.size = 20;
    base.outline = 2;
    base.color = Color(1, 1, 1, 1);
    base.outlineColor = Color(1, 0, 0, 1);
    struct Case {
        const char* name;
        std::string text;
        engine::TextStyle style;
        bool sameOnGpu, sameOnCanvas;
    };
    auto with = [&](auto change) {
        engine::TextStyle s = base;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"the same style", "12", base, true, true},
        {"another fill colour", "12", with([](auto& s) { s.color = Color(0, 1, 0, 1); }), true, false},
        {"another alpha", "12", with([](auto& s) { s.color.a = 0.3f; }), true, true},
        {"another size", "12", with([](auto& s) { s.size = 21; }), false, false},
        {"a size 256 larger", "12", with([](auto& s) { s.size = 276; }), false, false},
        {"another outline", "12", with([](auto& s) { s.outline = 3; }), false, false},
        {"no outline", "12", with([](auto& s) { s.outline = 0; }), false, false},
        {"another outline colour", "12", with([](auto& s) { s.outlineColor = Color(0, 0, 1, 1); }), false, false},
        {"a longer text", "123", base, false, false},
    };
    for (bool canvas : {false, true}) {
        sdl::TextCache cache;
        ASSERT_TRUE(cache.Open(canvas ? nullptr : sw, font, canvas));
        const sdl::TextCache::Entry* first = cache.Get("12", base);
        ASSERT_NE(first, nullptr);
        const int firstW = first->w;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (canvas ? " on the canvas" : " on the GPU"));
            const size_t before = cache.size();
            const sdl::TextCache::Entry* e = cache.Get(c.text, c.style);
            ASSERT_NE(e, nullptr);
            const bool same = canvas ? c.sameOnCanvas : c.sameOnGpu;
            EXPECT_EQ(e == cache.Get("12", base), same);
            EXPECT_EQ(cache.size(), same ? before : before + 1);
            if (same) {
                EXPECT_EQ(e->w, firstW);
            }
        }
    }
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(surface);
}

// The game draws into its letterboxed viewport: coordinates start at the viewport's corner and
// the bars stay dark.
TEST(SdlRenderer, DrawsInsideTheViewport) {
    Offscreen o(100, 100);
    o.r->SetViewport(SDL_Rect{25, 0, 50, 100});
    EXPECT_EQ(o.r->ScreenSize(), Vec2(50, 100));
    o.r->BeginFrame(kRed);
    o.r->FillRect({0, 0, 10, 10}, kWhite);
    o.r->EndFrame();
    std::vector<uint8_t> view;
    int w = 0, h = 0;
    ASSERT_TRUE(o.r->ReadPixels(view, w, h));
    EXPECT_EQ(w, 50);
    EXPECT_EQ(view[0], 255);  // top left of the viewport: the white square
    EXPECT_EQ(view[2], 255);
}

// Every way of drawing (SDL geometry, the software canvas through a texture, the canvas straight
// into the output) puts the frame in the viewport of the whole output, with the letterbox bars
// around it, and the picture can be read back after the frame.
TEST(SdlRenderer, BothModesShowTheFrameInsideTheBars) {
    for (int way = 0; way < 3; ++way) {
        const auto mode = way == 0 ? sdl::SdlRenderer::Mode::Geometry : sdl::SdlRenderer::Mode::Canvas;
        SCOPED_TRACE(way == 0 ? "geometry" : way == 1 ? "canvas" : "canvas into the output");
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
        {
            sdl::SdlRenderer r(sw, {}, mode);
            EXPECT_EQ(r.usesCanvas(), mode == sdl::SdlRenderer::Mode::Canvas);
            if (way == 2) r.SetOutputSurface(surface);
            r.SetViewport(SDL_Rect{25, 0, 50, 100});
            r.BeginFrame(kRed);
            r.FillRect({0, 0, 10, 10}, kWhite);
            std::vector<Vec2> tri = {{10, 40}, {40, 40}, {25, 70}};
            r.FillPolygon(tri, Color(0, 0, 1, 1));
            r.EndFrame();
            std::vector<uint8_t> view;
            int w = 0, h = 0;
            ASSERT_TRUE(r.ReadPixels(view, w, h));
            ASSERT_EQ(w, 50);
            EXPECT_EQ(view[(50 * 50 + 25) * 4 + 2], 255);  // the triangle, in the viewport's own pixels
            EXPECT_EQ(view[(90 * 50 + 35) * 4 + 0], 255);
            SDL_RenderPresent(sw);
        }
        auto at = [&](int x, int y) {
            const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            return Offscreen::Rgba{p[0], p[1], p[2], p[3]};
        };
        EXPECT_LT(at(10, 50).r, 40);   // left bar
        EXPECT_LT(at(90, 50).r, 40);   // right bar
        EXPECT_EQ(at(30, 5).g, 255);   // the white square at the viewport's corner
        EXPECT_EQ(at(60, 90).r, 255);  // cleared red
        EXPECT_EQ(at(50, 50).b, 255);  // the triangle, offset by the bar
        EXPECT_EQ(at(50, 50).r, 0);
        SDL_DestroyRenderer(sw);
        SDL_FreeSurface(surface);
    }
}
}  // namespace

namespace {
// Shapes made of many triangles blend evenly when translucent: no pixel along the seams between
// triangles is covered twice (it would show as a brighter line), in both drawing modes.
TEST(SdlRenderer, TranslucentShapesHaveNoSeams) {
    for (auto mode : {sdl::SdlRenderer::Mode::Geometry, sdl::SdlRenderer::Mode::Canvas}) {
        SCOPED_TRACE(mode == sdl::SdlRenderer::Mode::Canvas ? "canvas" : "geometry");
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 120, 120, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        {
            sdl::SdlRenderer r(sw, {}, mode);
            r.SetViewport(SDL_Rect{0, 0, 120, 120});
            r.BeginFrame(kBlack);
            r.FillCircle({60, 60}, 50, Color(1, 1, 1, 0.5f));
            std::vector<Vec2> star;
            for (int i = 0; i < 10; ++i) {
                float rr = i % 2 ? 8.0f : 18.0f, a = engine::kPi * static_cast<float>(i) / 5.0f;
                star.push_back({60 + rr * std::sin(a), 60 - rr * std::cos(a)});
            }
            r.FillPolygon(star, Color(1, 0, 0, 0.5f));
            r.EndFrame();
            ASSERT_TRUE(r.ReadPixels(px, w, h));
        }
        int off = 0;
        for (int y = 20; y < 100; ++y)
            for (int x = 20; x < 100; ++x) {
                float dx = static_cast<float>(x) + 0.5f - 60, dy = static_cast<float>(y) + 0.5f - 60;
                float d = std::sqrt(dx * dx + dy * dy);
                if (d > 48 || d < 20) continue;  // the ring between the star and the rim
                int g = px[(static_cast<size_t>(y) * 120 + static_cast<size_t>(x)) * 4 + 1];
                if (std::abs(g - 128) > 3) ++off;
            }
        EXPECT_EQ(off, 0);
        SDL_DestroyRenderer(sw);
        SDL_FreeSurface(surface);
    }
}
}  // namespace

namespace {
// Shapes get hard edges only where they are drawn straight into an output that keeps its
// frame and is multisampled (a browser's canvas with antialiasing); anywhere else the edge
// keeps its feathered fringe, or it would show stairs.
TEST(SdlRenderer, HardEdgesOnlyOnAMultisampledOutput) {
    struct Case {
        const char* name;
        bool keepsFrame, multisampled, keepFrame;
        bool hard;
    };
    const Case cases[] = {
        {"multisampled output keeping its frame", true, true, false, true},
        {"multisampled output, frame kept in a texture", false, true, true, false},
        {"multisampled output keeping nothing", false, true, false, false},
        {"output keeping its frame, not multisampled", true, false, false, false},
        {"neither", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
        std::vector<uint8_t> px;
        int w = 0, h = 0, triangles = 0;
        {
            sdl::SdlRenderer r(sw, {}, sdl::SdlRenderer::Mode::Geometry);
            r.outputKeepsFrame = c.keepsFrame;
            r.outputMultisampled = c.multisampled;
            r.keepFrame = c.keepFrame;
            r.SetViewport(SDL_Rect{0, 0, 100, 100});
            r.BeginFrame(kBlack);
            r.FillCircle({50, 50}, 30.3f, kWhite);
            r.EndFrame();
            triangles = r.lastFrame().triangles;
            ASSERT_TRUE(r.ReadPixels(px, w, h));
        }
        // Pixels between black and white along the circle's rim: the fringe's coverage.
        int between = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            if (px[i + 1] > 8 && px[i + 1] < 247) ++between;
        // Hard edges: the circle's fan alone; a fringe adds two thin triangles an edge.
        const int points = sdl::Tessellator::CircleSegments(30.3f);
        if (c.hard) {
            EXPECT_EQ(between, 0);
            EXPECT_LE(triangles, points);
        } else {
            EXPECT_GT(between, 100);
            EXPECT_GE(triangles, 2 * points);
        }
        SDL_DestroyRenderer(sw);
        SDL_FreeSurface(surface);
    }
}
}  // namespace
