#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Offscreen.h"
#include "backends/sdl/SoftwareCanvas.h"

using engine::Color;
using engine::Vec2;

namespace {
SDL_Vertex V(float x, float y, SDL_Color c) { return SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{0, 0}}; }

// The canvas's picture as RGBA bytes, whatever its own format.
std::vector<uint8_t> Rgba(sdl::SoftwareCanvas& c) {
    SDL_Surface* s = c.surface();
    std::vector<uint8_t> out(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, out.data(), s->w * 4);
    return out;
}

// A picture with straight alpha, like a rendered text: a soft disc of colour.
SDL_Surface* Blob(Uint32 format, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 300, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            uint8_t* q = p + y * s->pitch + x * 4;
            float d = std::hypot(static_cast<float>(x) - 20, static_cast<float>(y % 40) - 20);
            q[0] = c.r, q[1] = c.g, q[2] = c.b;
            q[3] = static_cast<uint8_t>(std::clamp(255.0f - d * 12, 0.0f, 255.0f));
        }
    SDL_Surface* out = SDL_ConvertSurfaceFormat(s, format, 0);
    SDL_FreeSurface(s);
    return out;
}

// A tall picture of many bands: translucent triangles crossing band edges, clipped ones, a soft
// picture blended over them, an opaque cover and a clear in a clip. Drawn once with everything
// resolved at the end, once resolved after every step (as if each were drawn at once), and in
// both byte orders: the four pictures are the same.
TEST(SoftwareCanvas, BandsAndByteOrderLeaveThePictureAsDrawnOneByOne) {
    std::vector<std::vector<uint8_t>> pictures;
    for (Uint32 format : {Uint32(SDL_PIXELFORMAT_RGBA32), Uint32(SDL_PIXELFORMAT_BGRA32)})
        for (bool eachStep : {false, true}) {
            SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << (eachStep ? " step by step" : ""));
            sdl::SoftwareCanvas c;
            c.SetFormat(format);
            ASSERT_TRUE(c.Resize(160, 1400));
            auto step = [&] {
                if (eachStep) c.Resolve();
            };
            c.SetClip(nullptr);
            c.Clear(SDL_Color{10, 20, 30, 255});
            step();
            for (int i = 0; i < 12; ++i) {
                float y = 30.0f + 110.0f * static_cast<float>(i);
                SDL_Color col{static_cast<Uint8>(40 + i * 15), 200, static_cast<Uint8>(250 - i * 15), 128};
                c.FillTriangle(V(5, y, col), V(150, y + 37.5f, col), V(20, y + 260, SDL_Color{255, 0, 0, 0}));
                step();
            }
            SDL_Rect clip{30, 333, 90, 500};
            c.SetClip(&clip);
            c.FillTriangle(V(0, 0, SDL_Color{255, 255, 255, 200}), V(160, 0, SDL_Color{0, 255, 0, 90}),
                           V(80, 1400, SDL_Color{0, 0, 255, 255}));
            step();
            SDL_Surface* blob = Blob(sdl::SoftwareCanvas::ImageFormatFor(format), SDL_Color{250, 240, 10, 255});
            c.BlendImage(blob, 50, 200, 255);
            step();
            c.SetClip(nullptr);
            c.BlendImage(blob, 100, 900, 140);
            SDL_FreeSurface(blob);  // the canvas keeps what it still has to draw
            step();
            c.FillTriangle(V(0, 700, SDL_Color{90, 0, 90, 255}), V(160, 700, SDL_Color{90, 0, 90, 255}),
                           V(160, 1000, SDL_Color{90, 0, 90, 255}));
            step();
            SDL_Rect hole{0, 1200, 20, 100};
            c.SetClip(&hole);
            c.Clear(SDL_Color{255, 255, 255, 255});
            step();
            pictures.push_back(Rgba(c));
        }
    for (size_t i = 1; i < pictures.size(); ++i) EXPECT_TRUE(pictures[i] == pictures[0]) << "picture " << i;
    // and the drawing is there: the cleared hole, the cover, a blended triangle
    auto at = [&](int x, int y) { return &pictures[0][(static_cast<size_t>(y) * 160 + static_cast<size_t>(x)) * 4]; };
    EXPECT_EQ(at(5, 1250)[0], 255);
    EXPECT_EQ(at(150, 800)[0], 90);
    EXPECT_EQ(at(150, 800)[1], 0);
    EXPECT_GT(at(40, 60)[1], 90);
}

// A triangle alone covers its area, whichever bands of rows it lies in or crosses.
TEST(SoftwareCanvas, TrianglesCoverTheirAreaAcrossBands) {
    struct Case {
        const char* name;
        SDL_FPoint a, b, c;
    };
    const Case cases[] = {
        {"tall", {10, 3.3f}, {150, 700}, {30, 1395}},
        {"small", {40, 500}, {70, 505}, {45, 530}},
        {"flat", {5, 250}, {155, 246}, {80, 251}},
        {"beyond the bottom", {10, 1300}, {150, 1300}, {80, 1600}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sdl::SoftwareCanvas c;
        ASSERT_TRUE(c.Resize(160, 1400));
        c.SetClip(nullptr);
        c.Clear(SDL_Color{0, 0, 0, 255});
        const SDL_Color w{255, 255, 255, 255};
        c.FillTriangle(V(k.a.x, k.a.y, w), V(k.b.x, k.b.y, w), V(k.c.x, k.c.y, w));
        auto px = Rgba(c);
        long painted = 0;
        for (size_t i = 0; i < px.size(); i += 4) painted += px[i] == 255;
        float area = std::fabs((k.b.x - k.a.x) * (k.c.y - k.a.y) - (k.c.x - k.a.x) * (k.b.y - k.a.y)) * 0.5f;
        if (k.c.y > 1400) area -= 0.5f * (70.0f * 200 / 300) * 2 * 200;  // the part below the canvas
        float perimeter = std::hypot(k.b.x - k.a.x, k.b.y - k.a.y) + std::hypot(k.c.x - k.b.x, k.c.y - k.b.y) +
                          std::hypot(k.a.x - k.c.x, k.a.y - k.c.y);
        EXPECT_NEAR(static_cast<float>(painted), area, perimeter * 0.5f + 2);
    }
}

// A small triangle at every height is whole, including the ones straddling two bands.
TEST(SoftwareCanvas, SmallTrianglesAtEveryHeightAreWhole) {
    sdl::SoftwareCanvas c;
    ASSERT_TRUE(c.Resize(1080, 200));  // a phone's width: bands of a few dozen rows
    const SDL_Color w{255, 255, 255, 255};
    for (bool wideTop : {true, false})
        for (int y = 0; y < 190; ++y) {
            c.SetClip(nullptr);
            c.Clear(SDL_Color{0, 0, 0, 255});
            const float top = static_cast<float>(y) + 0.25f, bottom = top + 8;
            if (wideTop) c.FillTriangle(V(2, top, w), V(60, top, w), V(2, bottom, w));  // 232 pixels of area
            else c.FillTriangle(V(2, top, w), V(60, bottom, w), V(2, bottom, w));
            auto px = Rgba(c);
            long painted = 0;
            for (size_t i = 0; i < px.size(); i += 4) painted += px[i] == 255;
            ASSERT_NEAR(painted, 232, 34) << "at row " << y << (wideTop ? ", wide top" : ", wide bottom");
        }
}

// Two triangles making an upright strip coloured across (a vertical edge's fringe) are drawn
// as one strip: the pixels are those of the two triangles drawn one after the other.
TEST(SoftwareCanvas, UprightStripsDrawAsTheirTwoTriangles) {
    struct Case {
        const char* name;
        float xIn, xOut, yTop, yBottom;
        SDL_Color in, out;
    };
    const Case cases[] = {
        {"left fringe", 20.25f, 19.25f, 3.7f, 180.2f, {200, 30, 40, 255}, {200, 30, 40, 0}},
        {"right fringe, upwards", 40.6f, 41.6f, 150.5f, 10.5f, {10, 220, 90, 180}, {10, 220, 90, 0}},
        {"stroke core", 60.5f, 63.5f, 20, 120, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {"two colours", 80.1f, 83.9f, 0, 199, {255, 0, 0, 255}, {0, 0, 255, 90}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const SDL_Vertex verts[4] = {V(k.xIn, k.yTop, k.in), V(k.xIn, k.yBottom, k.in), V(k.xOut, k.yBottom, k.out),
                                     V(k.xOut, k.yTop, k.out)};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        std::vector<uint8_t> pictures[2];
        for (int way = 0; way < 2; ++way) {
            sdl::SoftwareCanvas c;
            ASSERT_TRUE(c.Resize(100, 200));
            c.SetClip(nullptr);
            c.Clear(SDL_Color{30, 30, 30, 255});
            if (way == 0) {
                c.FillTriangles(verts, idx);
            } else {
                c.FillTriangle(verts[0], verts[1], verts[2]);
                c.FillTriangle(verts[0], verts[2], verts[3]);
            }
            pictures[way] = Rgba(c);
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
        long changed = 0;
        for (size_t i = 0; i < pictures[0].size(); i += 4) changed += pictures[0][i] != 30 || pictures[0][i + 2] != 30;
        EXPECT_GT(changed, 100);
    }
}

// Feathered edges fade the shape's own colour into what is behind: on every edge, straight or
// slanted, horizontal or vertical, a rim pixel is a mix of the two colours and never darker.
TEST(SdlRenderer, FeatheredEdgesMixTheShapeColourWithTheBackground) {
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
    };
    const std::vector<Case> cases = {
        {"square", {{10.3f, 10.6f}, {50.2f, 10.6f}, {50.2f, 50.4f}, {10.3f, 50.4f}}},
        {"diamond", {{30, 4}, {56, 30}, {30, 56}, {4, 30}}},
        {"sliver", {{5, 20}, {55, 24}, {5, 26}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offscreen o(60, 60);
        o.r->BeginFrame(Color(0, 0, 1, 1));
        o.r->FillPolygon(c.pts, Color(1, 0, 0, 1));
        o.Finish();
        int rim = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                Offscreen::Rgba p = o.At(x, y);
                ASSERT_EQ(p.g, 0) << x << "," << y;
                ASSERT_NEAR(p.r + p.b, 255, 2) << x << "," << y;
                rim += p.r > 20 && p.r < 235;
            }
        EXPECT_GT(rim, 8);
    }
}

// Shapes reaching into the view from outside it, or from outside a clip, are still drawn.
TEST(SdlRenderer, ShapesPartlyOutOfViewAreDrawn) {
    Offscreen o(60, 60);
    o.r->BeginFrame(Color(0, 0, 0, 1));
    o.r->FillCircle({-10, 30}, 20, Color(1, 0, 0, 1));  // centred left of the view
    std::vector<Vec2> line = {{20, -3}, {40, -3}};
    o.r->StrokePolyline(line, 12, Color(0, 1, 0, 1), false);  // runs above the view, half its width in it
    o.r->PushClip({40, 40, 20, 20});
    std::vector<Vec2> tri = {{35, 35}, {80, 35}, {35, 80}};
    o.r->FillPolygon(tri, Color(0, 0, 1, 1));  // overlaps the clip
    o.r->PopClip();
    o.Finish();
    EXPECT_EQ(o.At(3, 30).r, 255);
    EXPECT_GT(o.At(30, 1).g, 100);
    EXPECT_EQ(o.At(42, 42).b, 255);
    EXPECT_EQ(o.At(30, 30).r + o.At(30, 30).g + o.At(30, 30).b, 0);
}
}  // namespace

namespace {
// What a GPU is given (triangles only) and what the software canvas draws (pieces where it can)
// are the same picture within 1/255 per channel: for convex and concave fills, small and large,
// opaque and translucent, strokes open and closed, thin and wide, sharp corners, across bands
// and cut by a clip, over a background that shows any difference in blending.
TEST(SoftwareCanvas, PiecesDrawWhatTheirTrianglesDraw) {
    struct Case {
        const char* name;
        std::function<void(sdl::Tessellator&)> draw;
        bool pieces;  // some of it is drawn as pieces
    };
    const Color red(0.9f, 0.1f, 0.2f, 1), glass(0.2f, 0.8f, 1.0f, 0.45f), ink(0.1f, 0.05f, 0.2f, 1);
    auto poly = [](std::vector<Vec2> p, Color c) { return [p, c](sdl::Tessellator& t) { t.FillPolygon(p, c); }; };
    auto stroke = [](std::vector<Vec2> p, float w, Color c, bool closed) {
        return [p, w, c, closed](sdl::Tessellator& t) { t.StrokePolyline(p, w, c, closed); };
    };
    auto star = [](Vec2 c, float r0, float r1, int n) {
        std::vector<Vec2> p;
        for (int i = 0; i < 2 * n; ++i) {
            float r = i % 2 ? r1 : r0, a = engine::kPi * static_cast<float>(i) / static_cast<float>(n);
            p.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
        }
        return p;
    };
    auto roundRect = [](float x, float y, float w, float h, float r) {
        std::vector<Vec2> p;
        const Vec2 centres[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= 6; ++i) {
                float a = engine::kPi * 0.5f * (static_cast<float>(k) - 1 + static_cast<float>(i) / 6.0f);
                p.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
            }
        return p;
    };
    // Colours from top to bottom by height, as a painted gradient gives them (or across, which no
    // single row colour can be). A fringe's triangles carry a corner's colour half a pixel out
    // from it, so the two agree within 1/255 for gradients no steeper than about a step a pixel,
    // as painted ones are.
    auto graded = [](std::vector<Vec2> p, Color top, Color bottom, bool across = false) {
        return [p, top, bottom, across](sdl::Tessellator& t) {
            float lo = p[0].y, hi = p[0].y, left = p[0].x, right = p[0].x;
            for (Vec2 q : p) lo = std::min(lo, q.y), hi = std::max(hi, q.y), left = std::min(left, q.x), right = std::max(right, q.x);
            std::vector<Color> c;
            for (Vec2 q : p) c.push_back(Color::Lerp(top, bottom, across ? (q.x - left) / (right - left) : (q.y - lo) / (hi - lo)));
            t.FillPolygon(p, c);
        };
    };
    const Color sky(0.25f, 0.66f, 0.92f, 1), haze(0.79f, 0.94f, 1, 1), clear(1, 0.9f, 0.3f, 0);
    const std::vector<Case> cases = {
        {"gradient box across a band edge", graded(roundRect(10.4f, 250.3f, 140, 110, 20), sky, haze), true},
        {"translucent gradient", graded(roundRect(30.6f, 420.2f, 100, 60, 12), glass, Color(1, 0.2f, 0.3f, 0.45f)), true},
        {"gradient into clear", graded(roundRect(30.6f, 420.2f, 100, 60, 12), clear, red), false},
        {"gradient L shape", graded({{150, 1050}, {40, 1050}, {40, 1150.5f}, {10.5f, 1150.5f}, {10.5f, 1010}, {150, 1010}}, ink, Color(0.45f, 0.2f, 0.4f, 1)), true},
        {"gradient across", graded(roundRect(10.4f, 600.3f, 140, 50, 10), red, sky, true), false},
        {"big circle across a band edge", [&](sdl::Tessellator& t) { t.FillCircle({80.3f, 300.6f}, 75.2f, red); }, true},
        {"translucent circle", [&](sdl::Tessellator& t) { t.FillCircle({60.5f, 120.25f}, 40.7f, glass); }, true},
        {"small circles", [&](sdl::Tessellator& t) {
             for (int i = 0; i < 12; ++i)
                 t.FillCircle({10.3f + 12.1f * static_cast<float>(i), 500.7f + 0.37f * static_cast<float>(i)},
                              0.6f + 0.45f * static_cast<float>(i), i % 2 ? glass : red);
         }, true},
        {"rectangle on half pixels", poly({{10.5f, 20.5f}, {150.5f, 20.5f}, {150.5f, 60.5f}, {10.5f, 60.5f}}, red), true},
        {"turned square", poly({{80, 600}, {140.2f, 640.7f}, {99.5f, 701.1f}, {39.3f, 660.4f}}, glass), true},
        {"sliver thinner than the fringe", poly({{5, 800}, {155, 800.4f}, {155, 801.3f}, {5, 800.9f}}, red), true},
        {"needle", poly({{5, 850}, {155, 862}, {5, 866}}, red), true},
        {"star", [&](sdl::Tessellator& t) { t.FillPolygon(star({80.4f, 960.6f}, 70, 45, 5), glass); }, true},
        {"L shape", poly({{150, 1050}, {40, 1050}, {40, 1150.5f}, {10.5f, 1150.5f}, {10.5f, 1010}, {150, 1010}}, red), true},
        {"round box", [&](sdl::Tessellator& t) { t.FillPolygon(roundRect(20.2f, 1200.7f, 120, 70, 18), red); }, true},
        {"outline of a round box", [&](sdl::Tessellator& t) {
             t.StrokePolyline(roundRect(20.2f, 1200.7f, 120, 70, 18), 6.5f, ink, true);
         }, true},
        {"zigzag", stroke({{10.1f, 200.3f}, {50.2f, 260.5f}, {90.7f, 190.2f}, {130.4f, 270.1f}, {150.6f, 210.2f}}, 3.5f, ink, false), true},
        {"sharp zigzag", stroke({{10.2f, 400.4f}, {150.3f, 410.1f}, {10.6f, 420.7f}, {60.1f, 445.3f}, {110.3f, 441.3f}}, 9, glass, false), true},
        {"hairline", stroke({{5, 720.3f}, {155, 760.8f}}, 0.6f, ink, false), true},
        {"translucent closed hexagon", [&](sdl::Tessellator& t) {
             std::vector<Vec2> h;
             for (int i = 0; i < 6; ++i)
                 h.push_back({80 + 50 * std::cos(static_cast<float>(i)), 1330 + 45 * std::sin(static_cast<float>(i))});
             t.StrokePolyline(h, 11, glass, true);
         }, true},
    };
    const SDL_Rect clips[2] = {{0, 0, 160, 1400}, {23, 0, 97, 1333}};
    for (const Case& k : cases)
        for (const SDL_Rect& clip : clips) {
            SCOPED_TRACE(testing::Message() << k.name << (clip.x ? ", clipped" : ""));
            std::vector<uint8_t> pictures[2];
            size_t pieces = 0;
            for (int way = 0; way < 2; ++way) {
                sdl::Tessellator t;
                t.usePieces = way == 1;
                k.draw(t);
                pieces += t.pieces.size();
                sdl::SoftwareCanvas c;
                ASSERT_TRUE(c.Resize(160, 1400));
                auto* px = static_cast<uint8_t*>(c.surface()->pixels);
                for (int y = 0; y < 1400; ++y)  // stripes of colour and grey, both ways
                    for (int x = 0; x < 160; ++x) {
                        uint8_t* p = px + y * c.surface()->pitch + x * 4;
                        p[0] = static_cast<uint8_t>(x * 7 + y), p[1] = static_cast<uint8_t>(y * 3), p[2] = static_cast<uint8_t>(200 - x);
                        p[3] = 255;
                    }
                c.SetClip(&clip);
                if (way == 0) c.FillTriangles(t.vertices, t.indices);
                else c.FillBatch(t);
                pictures[way] = Rgba(c);
            }
            EXPECT_EQ(pieces > 0, k.pieces);
            int worst = 0, wx = 0, wy = 0;
            long drawn = 0;
            for (size_t i = 0; i < pictures[0].size(); ++i) {
                const int d = std::abs(pictures[0][i] - pictures[1][i]);
                if (d > worst) worst = d, wx = static_cast<int>(i / 4 % 160), wy = static_cast<int>(i / 4 / 160);
                const int y = static_cast<int>(i / 4 / 160);
                drawn += i % 4 == 1 && pictures[0][i] != static_cast<uint8_t>(y * 3);
            }
            EXPECT_LE(worst, 1) << "at " << wx << "," << wy;
            EXPECT_GT(drawn, 20);
        }
}
}  // namespace

namespace {
// A closed outline filled and lined at once: where it becomes two convex pieces (the line's
// colour out to the line's outer edge, the fill's in from its inner edge) the picture is what
// the fill and the stroke give as triangles, within a step of rounding where the line is at
// least two fringes wide (narrower, the fill's fringe that showed through the line's is gone:
// a sixteenth of the contrast at most). Where the shape does not allow the two pieces (not
// convex, a colour not opaque, narrower than its line, a miter past its limit, a hairline) it
// is drawn exactly as the two calls draw it.
TEST(SoftwareCanvas, OutlinedShapesDrawWhatTheirFillAndLineDraw) {
    auto ellipse = [](Vec2 c, float rx, float ry, int n, bool clockwise = false) {
        std::vector<Vec2> p;
        for (int i = 0; i < n; ++i) {
            const float a = (clockwise ? -2 : 2) * engine::kPi * static_cast<float>(i) / static_cast<float>(n);
            p.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
        }
        return p;
    };
    auto star = [](Vec2 c, float r0, float r1, int n) {
        std::vector<Vec2> p;
        for (int i = 0; i < 2 * n; ++i) {
            const float r = i % 2 ? r1 : r0, a = engine::kPi * static_cast<float>(i) / static_cast<float>(n);
            p.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
        }
        return p;
    };
    const Color skin(0.96f, 0.78f, 0.6f, 1), ink(0.1f, 0.05f, 0.2f, 1), fading(0.96f, 0.78f, 0.6f, 0.5f),
        fadingInk(0.1f, 0.05f, 0.2f, 0.5f), white(1, 1, 1, 1);
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        Color fill, line;
        float width;
        bool twoPieces;
        int tolerance;  // per channel, against the fill's and the stroke's triangles
    };
    const std::vector<Case> cases = {
        {"head", ellipse({80.3f, 60.6f}, 30.2f, 28.7f, 24), skin, ink, 4.5f, true, 1},
        {"head wound the other way", ellipse({80.3f, 160.6f}, 30.2f, 28.7f, 24, true), skin, ink, 4.5f, true, 1},
        {"big head across band edges", ellipse({80.6f, 300.2f}, 70.4f, 90.3f, 36), white, ink, 9, true, 1},
        {"hand, a line of two fringes", ellipse({40.2f, 440.7f}, 8.3f, 7.6f, 16), skin, ink, 2, true, 1},
        {"hand, a line of one fringe", ellipse({100.2f, 440.7f}, 8.3f, 7.6f, 16), white, ink, 1.1f, true, 16},
        {"turned box", {{80, 480}, {140.2f, 520.7f}, {99.5f, 581.1f}, {39.3f, 540.4f}}, skin, ink, 3, true, 1},
        {"star", star({80.4f, 660.6f}, 60, 35, 5), skin, ink, 3, false, 0},
        {"fading fill", ellipse({80.3f, 780.6f}, 30.2f, 28.7f, 24), fading, ink, 4.5f, false, 0},
        {"fading line", ellipse({80.3f, 860.6f}, 30.2f, 28.7f, 24), skin, fadingInk, 4.5f, false, 0},
        {"eye narrower than its line", ellipse({80.3f, 930.6f}, 3.2f, 2.1f, 8), white, ink, 5, false, 0},
        {"dot whose line covers it", ellipse({40.3f, 930.6f}, 2.1f, 2.2f, 8), white, ink, 6, false, 0},
        {"needle past the miter limit", {{5, 960}, {155, 972}, {5, 976}}, skin, ink, 2, false, 0},
        {"hairline", ellipse({80.3f, 1020.6f}, 30.2f, 28.7f, 24), skin, ink, 0.6f, false, 0},
    };
    const SDL_Rect clips[2] = {{0, 0, 160, 1060}, {23, 0, 97, 1003}};
    // Hard edges (a multisampled output): no pieces, the GPU's triangles as two fills all the same.
    for (const float feather : {1.0f, 0.0f})
    for (const Case& k : cases)
        for (const SDL_Rect& clip : clips) {
            SCOPED_TRACE(testing::Message() << k.name << (clip.x ? ", clipped" : "") << (feather > 0 ? "" : ", hard edges"));
            // 0: fill and stroke as triangles, 1: fill and stroke as pieces, 2: outlined as pieces,
            // 3: outlined as triangles (a GPU's).
            std::vector<uint8_t> pictures[4];
            size_t pieces[4] = {}, vertices[4] = {};
            for (int way = 0; way < 4; ++way) {
                sdl::Tessellator t;
                t.usePieces = way == 1 || way == 2;
                t.feather = feather;
                if (way < 2) {
                    t.FillPolygon(k.points, k.fill);
                    t.StrokePolyline(k.points, k.width, k.line, true);
                } else {
                    t.FillOutlined(k.points, k.fill, k.width, k.line);
                }
                pieces[way] = t.pieces.size();
                vertices[way] = t.vertices.size();
                sdl::SoftwareCanvas c;
                ASSERT_TRUE(c.Resize(160, 1060));
                auto* px = static_cast<uint8_t*>(c.surface()->pixels);
                for (int y = 0; y < 1060; ++y)
                    for (int x = 0; x < 160; ++x) {
                        uint8_t* p = px + y * c.surface()->pitch + x * 4;
                        p[0] = static_cast<uint8_t>(x * 7 + y), p[1] = static_cast<uint8_t>(y * 3), p[2] = static_cast<uint8_t>(200 - x);
                        p[3] = 255;
                    }
                c.SetClip(&clip);
                if (way == 0 || way == 3) c.FillTriangles(t.vertices, t.indices);
                else c.FillBatch(t);
                pictures[way] = Rgba(c);
            }
            if (k.twoPieces) {
                if (feather > 0) {
                    EXPECT_EQ(pieces[2], 2u);
                    EXPECT_GT(pieces[1], 2u) << "the two calls took fewer pieces than the outlined shape";
                }
                EXPECT_LT(vertices[3], vertices[0]) << "two fills took more triangles' points than the fill and the line";
            } else {
                EXPECT_EQ(pieces[2], pieces[1]);
                EXPECT_EQ(vertices[3], vertices[0]);
            }
            // Each way of the outlined shape against the same way of the two calls.
            for (int way : {2, 3}) {
                SCOPED_TRACE(way == 2 ? "pieces" : "triangles");
                const bool twoFills = k.twoPieces && (way == 3 || feather > 0);
                const std::vector<uint8_t>& want = pictures[twoFills || way == 3 ? 0 : 1];
                int worst = 0, wx = 0, wy = 0;
                long differ = 0, drawn = 0;
                for (size_t i = 0; i < want.size(); ++i) {
                    const int d = std::abs(want[i] - pictures[way][i]);
                    differ += d > 0;
                    if (d > worst) worst = d, wx = static_cast<int>(i / 4 % 160), wy = static_cast<int>(i / 4 / 160);
                    drawn += i % 4 == 1 && pictures[way][i] != static_cast<uint8_t>(i / 4 / 160 * 3);
                }
                EXPECT_LE(worst, k.tolerance) << "at " << wx << "," << wy << ", " << differ << " channels differ";
                EXPECT_GT(drawn, 20);
            }
        }
}
}  // namespace

namespace {
// Shapes with coordinates far outside the picture, or steep enough to overflow a row's
// arithmetic, draw nothing outside the clip and leave the rest of the picture as drawn.
TEST(SoftwareCanvas, FarAwayAndExtremeShapesStayInsideTheClip) {
    const float big = 1e30f, tiny = 1e-38f;
    const SDL_Color c{250, 20, 20, 200};
    const SDL_Vertex tris[][3] = {
        {V(-big, -big, c), V(big, 5, c), V(5, big, c)},
        {V(10, 10, c), V(10 + big, 10 + tiny, c), V(10, 40, c)},
        {V(3, 0.5f, c), V(3 + 1e20f, 0.5f + tiny, c), V(3, 90, c)},
    };
    const SDL_FPoint regions[][4] = {
        {{-big, -big}, {big, -big}, {big, big}, {-big, big}},
        {{20, 0.5f}, {20 + 1e20f, 0.5f + tiny}, {30, 60}, {20, 60}},
        {{5, 1e25f}, {60, 1e25f}, {60, 2e25f}, {5, 2e25f}},
    };
    const sdl::Tessellator::Ramp ramps[] = {{1e30f, -1e30f, 0, -INFINITY, INFINITY},
                                            {tiny, 0, 0.5f, -INFINITY, INFINITY},
                                            {-3e38f, 3e38f, 1e38f, -INFINITY, INFINITY}};
    const SDL_Rect clip{20, 20, 40, 40};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        sdl::SoftwareCanvas canvas;
        ASSERT_TRUE(canvas.Resize(80, 80));
        canvas.SetClip(nullptr);
        canvas.Clear(SDL_Color{0, 0, 0, 255});
        canvas.SetClip(&clip);
        canvas.FillTriangle(tris[k][0], tris[k][1], tris[k][2]);
        canvas.FillPiece(regions[k], std::span<const sdl::Tessellator::Ramp>(ramps + k, 1), c);
        canvas.FillPiece(regions[k], {}, c);
        canvas.SetClip(nullptr);
        const SDL_Color green{0, 255, 0, 255};
        canvas.FillTriangle(V(0, 70, green), V(10, 70, green), V(0, 80, green));  // still drawn after them
        auto px = Rgba(canvas);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const uint8_t* p = &px[(static_cast<size_t>(y) * 80 + static_cast<size_t>(x)) * 4];
                const bool inClip = x >= 20 && x < 60 && y >= 20 && y < 60;
                if (!inClip) {
                    ASSERT_EQ(p[0], 0) << x << "," << y;
                }
            }
        EXPECT_EQ(px[(static_cast<size_t>(72) * 80 + 2) * 4 + 1], 255);
    }
}
}  // namespace
