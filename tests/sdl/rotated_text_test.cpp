#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Offscreen.h"
#include "backends/sdl/SoftwareCanvas.h"

using engine::Color;
using engine::Vec2;

namespace {
const Color kBlack(0, 0, 0, 1);

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};
template <class At>
Box PaintedBox(int w, int h, At at, int threshold) {
    Box b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) > threshold) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}
int Brightness(const Offscreen& o, int x, int y) {
    auto p = o.At(x, y);
    return p.r + p.g + p.b;
}

// The bounding box of the box b (pixel edges) turned by deg clockwise about p.
Box Turned(const Box& b, Vec2 p, float deg) {
    const float r = deg * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float x : {static_cast<float>(b.x0), static_cast<float>(b.x1 + 1)})
        for (float y : {static_cast<float>(b.y0), static_cast<float>(b.y1 + 1)}) {
            const float sx = p.x + cs * (x - p.x) - sn * (y - p.y), sy = p.y + sn * (x - p.x) + cs * (y - p.y);
            x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
        }
    return Box{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), static_cast<int>(std::lround(x1)) - 1,
               static_cast<int>(std::lround(y1)) - 1};
}

std::vector<uint8_t> DrawLabel(sdl::SdlRenderer::Mode mode, int w, int h, Vec2 pos, const engine::TextStyle& st,
                               const char* text, bool* hasFont) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(surface);
    std::vector<uint8_t> px;
    {
        sdl::SdlRenderer r(sw, {}, mode);
        *hasFont = r.hasFont();
        r.SetViewport(SDL_Rect{0, 0, w, h});
        r.BeginFrame(kBlack);
        r.DrawText(text, pos, st);
        r.EndFrame();
        int rw = 0, rh = 0;
        r.ReadPixels(px, rw, rh);
    }
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(surface);
    return px;
}
}  // namespace

// A turned label covers the turned box of its upright self, turned about its anchor, and
// nothing outside it: at a quarter turn a tall, narrow box where upright it is wide and low.
// The turn is clockwise on screen; left-aligned text hangs from its anchor the way it turns.
TEST(RotatedText, CoversTheTurnedBoxAboutItsAnchor) {
    Offscreen probe(10, 10);
    if (!probe.r->hasFont()) GTEST_SKIP() << "no font on this machine";
    struct Case {
        const char* name;
        engine::TextAlign align;
        float deg;
    };
    const Case cases[] = {
        {"centred, quarter turn", engine::TextAlign::Center, 90},
        {"left, quarter turn clockwise: runs down", engine::TextAlign::Left, 90},
        {"left, quarter turn back: runs up", engine::TextAlign::Left, -90},
        {"left, half turn: runs left, upside down", engine::TextAlign::Left, 180},
        {"right, slanted", engine::TextAlign::Right, 30},
        {"centred, a full turn is upright", engine::TextAlign::Center, 360},
    };
    const Vec2 pos{200, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TextStyle st;
        st.size = 40;
        st.align = c.align;
        auto draw = [&](float deg) {
            auto o = std::make_unique<Offscreen>(400, 400);
            o->r->BeginFrame(kBlack);
            st.rotation = deg;
            o->r->DrawText("HP 1280", pos, st);
            o->Finish();
            return o;
        };
        const auto uprightPtr = draw(0);
        const Offscreen& upright = *uprightPtr;
        const Box flat = PaintedBox(400, 400, [&](int x, int y) { return Brightness(upright, x, y); }, 60);
        ASSERT_FALSE(flat.empty());
        ASSERT_GT(flat.x1 - flat.x0, 2 * (flat.y1 - flat.y0));  // wide and low upright
        const auto turnedPtr = draw(c.deg);
        const Offscreen& turned = *turnedPtr;
        const Box got = PaintedBox(400, 400, [&](int x, int y) { return Brightness(turned, x, y); }, 60);
        const Box want = Turned(flat, pos, c.deg);
        ASSERT_FALSE(got.empty());
        if (std::fabs(std::remainder(c.deg, 90.0f)) > 1) {
            // Slanted, the glyphs do not reach the corners of the turned box: inside it, and
            // reaching at least half of it each way.
            EXPECT_GE(got.x0, want.x0 - 2);
            EXPECT_LE(got.x1, want.x1 + 2);
            EXPECT_GE(got.y0, want.y0 - 2);
            EXPECT_LE(got.y1, want.y1 + 2);
            EXPECT_GT(got.x1 - got.x0, (want.x1 - want.x0) / 2);
            EXPECT_GT(got.y1 - got.y0, (want.y1 - want.y0) / 2);
            continue;
        }
        EXPECT_NEAR(got.x0, want.x0, 2);
        EXPECT_NEAR(got.x1, want.x1, 2);
        EXPECT_NEAR(got.y0, want.y0, 2);
        EXPECT_NEAR(got.y1, want.y1, 2);
        if (std::fabs(std::remainder(c.deg, 180.0f)) < 1) continue;  // the quarter turns below
        // Nothing of the wide box outside the tall one is touched, not even faintly.
        for (int y = flat.y0; y <= flat.y1; ++y)
            for (int x = flat.x0; x <= flat.x1; ++x) {
                if (x < want.x0 - 1 || x > want.x1 + 1) {
                    ASSERT_EQ(Brightness(turned, x, y), 0) << x << "," << y;
                }
            }
    }
}

// The GPU's turned copy and the software canvas's turned blend put the same label in the same
// place: their painted boxes agree within a pixel, as much light is painted (within 2%), and
// seen through a small average no channel differs by more than 6 of 255.
TEST(RotatedText, SoftwareAndGpuAgree) {
    for (float deg : {90.0f, -35.0f, 150.0f}) {
        SCOPED_TRACE(deg);
        engine::TextStyle st;
        st.size = 36;
        st.outline = 3;
        st.outlineColor = Color(1, 0, 0, 1);
        st.rotation = deg;
        bool font = false;
        const int w = 240, h = 240;
        auto gpu = DrawLabel(sdl::SdlRenderer::Mode::Geometry, w, h, {120, 120}, st, "Gold 57", &font);
        if (!font) GTEST_SKIP() << "no font on this machine";
        auto soft = DrawLabel(sdl::SdlRenderer::Mode::Canvas, w, h, {120, 120}, st, "Gold 57", &font);
        ASSERT_EQ(gpu.size(), soft.size());
        if (std::getenv("QM_TEST_TMP")) {
            const std::string dir = std::getenv("QM_TEST_TMP");
            sdl::PngWriter::Write(dir + "/turned_gpu_" + std::to_string(static_cast<int>(deg)) + ".png", gpu.data(), w, h);
            sdl::PngWriter::Write(dir + "/turned_soft_" + std::to_string(static_cast<int>(deg)) + ".png", soft.data(), w, h);
        }
        auto light = [](const std::vector<uint8_t>& px, int x, int y) {
            const size_t i = (static_cast<size_t>(y) * 240 + static_cast<size_t>(x)) * 4;
            return px[i] + px[i + 1] + px[i + 2];
        };
        const Box a = PaintedBox(w, h, [&](int x, int y) { return light(gpu, x, y); }, 60);
        const Box b = PaintedBox(w, h, [&](int x, int y) { return light(soft, x, y); }, 60);
        ASSERT_FALSE(a.empty());
        EXPECT_NEAR(a.x0, b.x0, 1);
        EXPECT_NEAR(a.x1, b.x1, 1);
        EXPECT_NEAR(a.y0, b.y0, 1);
        EXPECT_NEAR(a.y1, b.y1, 1);
        double la = 0, lb = 0;
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                la += light(gpu, x, y);
                lb += light(soft, x, y);
            }
        // Two resamplers round differently at sharp edges; through a 3 by 3 average the
        // pictures must match closely.
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x)
                for (int k = 0; k < 3; ++k) {
                    int sa = 0, sb = 0;
                    for (int j = -1; j <= 1; ++j)
                        for (int i = -1; i <= 1; ++i) {
                            const size_t at = (static_cast<size_t>(y + j) * 240 + static_cast<size_t>(x + i)) * 4 + static_cast<size_t>(k);
                            sa += gpu[at];
                            sb += soft[at];
                        }
                    worst = std::max(worst, std::abs(sa - sb) / 9);
                }
        EXPECT_NEAR(lb / la, 1.0, 0.02);
        EXPECT_LE(worst, 6);  // half a pixel apart would be 40 or more
    }
}

namespace {
// A picture like a rendered text but with black, clear texels around an opaque white block:
// a blend that mixed the clear texels' colour in would darken the block's edges.
SDL_Surface* WhiteBlock(Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            uint8_t* q = p + y * s->pitch + x * 4;
            const bool in = x >= 4 && x < 36 && y >= 4 && y < 16;
            q[0] = q[1] = q[2] = q[3] = in ? 255 : 0;
        }
    SDL_Surface* out = SDL_ConvertSurfaceFormat(s, format, 0);
    SDL_FreeSurface(s);
    return out;
}

std::vector<uint8_t> Pixels(sdl::SoftwareCanvas& c) {
    SDL_Surface* s = c.surface();
    std::vector<uint8_t> out(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, out.data(), s->w * 4);
    return out;
}
}  // namespace

// The turned blend over grey: never darker than the grey nor brighter than white, white well
// inside the turned block, grey well outside it; with the turn at zero it is the upright blend
// exactly; clipped pixels stay as they were; pictures in other formats blend the same.
TEST(SoftwareCanvas, TurnedPicturesBlendTheirAlphaAndStayInTheClip) {
    for (Uint32 canvasFormat : {Uint32{SDL_PIXELFORMAT_RGBA32}, Uint32{SDL_PIXELFORMAT_BGRA32}}) {
        for (Uint32 imageFormat : {Uint32{SDL_PIXELFORMAT_RGBA32}, Uint32{SDL_PIXELFORMAT_ARGB8888}}) {
            SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(canvasFormat) << " / " << SDL_GetPixelFormatName(imageFormat));
            SDL_Surface* img = WhiteBlock(imageFormat);
            auto grey = [&](sdl::SoftwareCanvas& c) {
                c.SetFormat(canvasFormat);
                ASSERT_TRUE(c.Resize(120, 120));
                c.Clear(SDL_Color{100, 100, 100, 255});
            };
            // Zero turn at whole pixels is the upright blend, byte for byte.
            sdl::SoftwareCanvas up, zero;
            grey(up);
            grey(zero);
            up.BlendImage(img, 30, 50, 200);
            zero.BlendImageRotated(img, 30, 50, 0, SDL_FPoint{47.3f, 61.8f}, 200);
            EXPECT_EQ(Pixels(up), Pixels(zero));

            const SDL_FPoint pivot{60, 60};
            const float deg = 33;
            sdl::SoftwareCanvas c;
            grey(c);
            SDL_Rect clip{0, 0, 120, 62};
            c.SetClip(&clip);
            c.BlendImageRotated(img, 40, 50, deg, pivot, 255);  // the block's centre is the pivot
            const auto px = Pixels(c);
            const float r = deg * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
            int inside = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 120; ++x) {
                    const uint8_t* p = &px[(static_cast<size_t>(y) * 120 + static_cast<size_t>(x)) * 4];
                    ASSERT_GE(p[0], 99) << x << "," << y;
                    ASSERT_EQ(p[0], p[1]);
                    ASSERT_EQ(p[1], p[2]);
                    // Turned back into the block's own frame, centred on the pivot.
                    const float dx = static_cast<float>(x) + 0.5f - pivot.x, dy = static_cast<float>(y) + 0.5f - pivot.y;
                    const float u = cs * dx + sn * dy, v = -sn * dx + cs * dy;
                    const bool well_in = std::fabs(u) < 15 && std::fabs(v) < 5;
                    const bool well_out = std::fabs(u) > 17.5f || std::fabs(v) > 7.5f;
                    if (y >= 62) {
                        ASSERT_EQ(p[0], 100) << "clipped " << x << "," << y;
                    } else if (well_in) {
                        ASSERT_EQ(p[0], 255) << x << "," << y;
                        ++inside;
                    } else if (well_out) {
                        ASSERT_EQ(p[0], 100) << x << "," << y;
                    }
                }
            EXPECT_GT(inside, 100);
            SDL_FreeSurface(img);
        }
    }
}
