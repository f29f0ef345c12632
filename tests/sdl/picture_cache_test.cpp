#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "Offscreen.h"
#include "backends/sdl/PictureCache.h"
#include "engine/render/SpriteLibrary.h"
#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"

namespace {
using engine::Affine;
using engine::Color;
namespace N = ArtNames;

// One sprite of a scene: where, how tinted, under which clip (w 0: none).
struct Placed {
    const char* name;
    Affine box;
    Color tint{1, 1, 1, 1};
    engine::Rect clip{0, 0, 0, 0};
};

// The scene over a gradient, so that whatever a picture blends with shows.
void DrawScene(sdl::SdlRenderer& r, const std::vector<Placed>& scene) {
    r.BeginFrame(Color(0.2f, 0.3f, 0.4f, 1));
    r.FillVerticalGradient({0, 0, 320, 240}, Color(0.9f, 0.8f, 0.3f, 1), Color(0.1f, 0.5f, 0.7f, 1));
    for (const Placed& p : scene) {
        if (p.clip.w > 0) r.PushClip(p.clip);
        engine::SpriteLibrary::Draw(p.name, r, p.box, p.tint);
        if (p.clip.w > 0) r.PopClip();
    }
}

// Where the scenes are drawn: the software canvas in memory, or a GPU renderer of a hidden
// window (under a display only), whose pictures are kept as textures.
enum class Output { Canvas, Gpu };

bool DisplayTests() {
    const char* on = std::getenv("QM_SDL_DISPLAY_TESTS");
    return on && std::string(on) == "1";
}

// Renders frames of the scene (the scene given the frame's number) and keeps the last.
struct Frames {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    int shown = 0;  // pictures shown from the cache in the last frame
    Frames(Output out, bool keep, int frames, const std::function<std::vector<Placed>(int)>& scene) {
        RegisterGameArt();
        auto draw = [&](sdl::SdlRenderer& r, const std::function<void()>& finish) {
            r.keepPictures = keep;
            for (int f = 0; f < frames; ++f) {
                DrawScene(r, scene(f));
                finish();
            }
            shown = r.lastFrame().pictures;
        };
        if (out == Output::Canvas) {
            Offscreen o{320, 240};
            draw(*o.r, [&] { o.Finish(); });
            px = o.px;
            w = o.w;
            h = o.h;
            return;
        }
        SDL_Window* window = SDL_CreateWindow("pictures", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
        SDL_Renderer* gpu = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (gpu) {
            sdl::SdlRenderer r(gpu);
            r.SetViewport(SDL_Rect{0, 0, 320, 240});
            draw(r, [&] {
                r.EndFrame();
                r.ReadPixels(px, w, h);
                SDL_RenderPresent(gpu);
            });
        } else {
            ADD_FAILURE() << "no accelerated renderer: " << SDL_GetError();
        }
        if (gpu) SDL_DestroyRenderer(gpu);
        if (window) SDL_DestroyWindow(window);
    }
};

// How two pictures differ: the most in any channel, and how many pixels differ by more than a
// step or two of rounding.
struct Difference {
    int most = 0, pixels = 0;
};
Difference Compare(const Frames& a, const Frames& b) {
    if (a.px.size() != b.px.size() || a.px.empty()) return {255, std::max(a.w * a.h, 1)};
    Difference d;
    for (size_t i = 0; i < a.px.size(); i += 4) {
        int worst = 0;
        for (size_t k = 0; k < 4; ++k) worst = std::max(worst, std::abs(a.px[i + k] - b.px[i + k]));
        d.most = std::max(d.most, worst);
        d.pixels += worst > 3;
    }
    return d;
}

// Alike but for rounding, and for the few pixels whose centres lie on a shape's very edge,
// where moving the drawing by whole pixels can tip the float sum to the other side.
void ExpectAlike(const Frames& a, const Frames& b) {
    const Difference d = Compare(a, b);
    EXPECT_LE(d.most, 24);
    EXPECT_LE(d.pixels, 24);
}

Affine Box(float x, float y, float w, float h) { return Affine{w, 0, 0, h, x, y}; }

// A still scene shown from kept pictures looks as it does drawn shape by shape: sprites at
// places between pixels, mirrored, turned, tinted, under a clip, with text in them. Translucent
// ones are drawn afresh, their layers fading one by one as on every renderer.
void KeptPicturesLookLikeTheDrawing(Output out) {
    struct Case {
        const char* what;
        std::vector<Placed> scene;
        int shown = -1;  // pictures shown from the cache; -1: all of them
    };
    const Case cases[] = {
        {"between pixels", {{N::kFloor, Box(10.3f, 20.6f, 120, 100)}, {N::kCoin, Box(150.45f, 30.2f, 61.7f, 61.7f)}}},
        {"mirrored", {{N::kRoof, Affine{-130, 0, 0, 100, 200.5f, 40}}, {N::kCoin, Affine{60, 0, 0, -60, 220, 150}}}},
        {"turned", {{N::kButtonBlue, Affine::TRS({100, 60}, 17, {140, 90})}}},
        {"tinted", {{N::kFloor, Box(20, 20, 120, 100), Color(1, 0.5f, 0.25f, 1)}, {N::kCoin, Box(160, 40, 80, 80), Color(0.3f, 0.3f, 0.3f, 1)}}},
        {"clipped", {{N::kFloor, Box(20, 20, 200, 170), {}, {60, 50, 90.5f, 70}}}},
        {"with text", {{N::kIconHpX2, Box(30, 30, 110, 110)}, {N::kTitleLogo, Box(150, 120, 160, 80)}}},
        {"faded", {{N::kFloor, Box(20, 20, 120, 100), Color(1, 1, 1, 0.4f)}, {N::kCoin, Box(160, 40, 80, 80)}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames fresh(out, false, 1, [&](int) { return c.scene; });
        Frames kept(out, true, 3, [&](int) { return c.scene; });
        EXPECT_EQ(kept.shown, c.shown < 0 ? static_cast<int>(c.scene.size()) : c.shown);
        ExpectAlike(fresh, kept);
    }
}

long SumOfDifferences(const Frames& a, const Frames& b) {
    long sum = 0;
    for (size_t i = 0; i < a.px.size() && i < b.px.size(); ++i) sum += std::abs(a.px[i] - b.px[i]);
    return sum;
}

// Moving sprites, after resting for a while. By whole pixels a frame the kept picture is shown
// at each new place as it is, and once a sprite rests again it is kept where it is: both look as
// drawn there. By parts of a pixel it is shifted there, softer than drawn but in its place:
// nearer the drawing at its place than the drawing a pixel to either side.
void MovingSpritesLookRightWhereverTheyAre(Output out) {
    struct Case {
        const char* what;
        float step;  // pixels a frame, from the third frame on
        int movingFrames;
        bool exact;
    };
    const Case cases[] = {
        {"whole pixels", 3.0f, 3, true},
        {"parts of a pixel", 0.37f, 3, false},
        {"parts of a pixel, then resting", 0.37f, 1, true},  // the last frames stand still
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scene = [&](int f, float dx) {
            const float x = 10.25f + dx + c.step * static_cast<float>(std::clamp(f - 2, 0, c.movingFrames));
            return std::vector<Placed>{{N::kFloor, Box(x, 20.5f, 120, 100)}, {N::kCoin, Box(200, 2 * x, 60, 60)}};
        };
        Frames moving(out, true, 6, [&](int f) { return scene(f, 0); });
        EXPECT_EQ(moving.shown, 2);
        Frames there(out, false, 1, [&](int) { return scene(5, 0); });
        if (c.exact) {
            ExpectAlike(there, moving);
            continue;
        }
        Frames left(out, false, 1, [&](int) { return scene(5, -1); });
        Frames right(out, false, 1, [&](int) { return scene(5, 1); });
        const long near = SumOfDifferences(there, moving);
        EXPECT_LT(2 * near, SumOfDifferences(left, moving));
        EXPECT_LT(2 * near, SumOfDifferences(right, moving));
    }
}

TEST(PictureCache, KeptPicturesLookLikeTheDrawing) { KeptPicturesLookLikeTheDrawing(Output::Canvas); }
TEST(PictureCache, MovingSpritesLookRightWhereverTheyAre) { MovingSpritesLookRightWhereverTheyAre(Output::Canvas); }

// On a GPU the pictures are textures, blended premultiplied and moved by linear filtering.
TEST(WindowedDisplay, KeptPicturesLookLikeTheDrawingOnTheGpu) {
    if (!DisplayTests()) GTEST_SKIP() << "set QM_SDL_DISPLAY_TESTS=1 under a display (tests/scripts/sdl_window.sh)";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    KeptPicturesLookLikeTheDrawing(Output::Gpu);
    MovingSpritesLookRightWhereverTheyAre(Output::Gpu);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Surface* Picture(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32); }

// The cache's own book-keeping: kept after two frames running, shown a whole pixel away, let go
// when unseen for long or when over its budget (least recently seen first).
TEST(PictureCache, KeepsWhatIsSteadyAndLetsGoOfTheRest) {
    using Step = sdl::PictureCache::Step;
    sdl::PictureCache cache;
    const Affine a = Box(10.5f, 20.25f, 50, 40), b = Box(100.5f, 20.25f, 50, 40);
    EXPECT_EQ(cache.Find(1, a, 1).step, Step::Draw);  // first seen
    EXPECT_EQ(cache.Find(1, a, 1).step, Step::Draw);  // twice in one frame is not steady
    cache.EndFrame(1);
    EXPECT_EQ(cache.Find(1, a, 2).step, Step::Keep);
    cache.Store(1, a, Picture(52, 42), 8, 18);
    auto shown = cache.Find(1, b, 2);  // the same picture 90 pixels to the right
    EXPECT_EQ(shown.step, Step::Show);
    EXPECT_EQ(shown.x, 98);
    EXPECT_EQ(shown.y, 18);
    EXPECT_EQ(cache.Find(2, a, 2).step, Step::Draw) << "another key";
    // Another place within a pixel: the same picture, shifted the rest of the way. Moves to the
    // left and up land on whole pixels further back, with the shift forward from there.
    auto shifted = cache.Find(1, Box(10.75f, 20.25f, 50, 40), 2);
    EXPECT_EQ(shifted.step, Step::Show);
    EXPECT_EQ(shifted.x, 8);
    EXPECT_EQ(shifted.shiftX, 64);
    EXPECT_EQ(shifted.shiftY, 0);
    auto back = cache.Find(1, Box(9.25f, 19.75f, 50, 40), 2);
    EXPECT_EQ(back.x, 6);
    EXPECT_EQ(back.shiftX, 192);
    EXPECT_EQ(back.y, 17);
    EXPECT_EQ(back.shiftY, 128);
    EXPECT_EQ(cache.Find(1, Box(10.5f, 20.25f, 51, 40), 2).step, Step::Draw) << "another size";
    cache.EndFrame(2);
    EXPECT_EQ(cache.pictures(), 1u);

    cache.keepFrames = 10;
    cache.EndFrame(12);
    EXPECT_EQ(cache.pictures(), 1u) << "seen ten frames ago";
    cache.EndFrame(13);
    EXPECT_EQ(cache.pictures(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);

    // Three pictures of 40 KB over a budget of 100 KB: the least recently seen goes.
    cache.budgetBytes = 100 * 1024;
    for (uint64_t k = 1; k <= 3; ++k) cache.Store(k, a, Picture(100, 100), 0, 0);
    cache.Find(1, a, 20);
    cache.Find(3, a, 21);
    cache.Find(2, a, 22);
    cache.EndFrame(22);
    EXPECT_EQ(cache.pictures(), 2u);
    EXPECT_EQ(cache.Find(1, a, 23).step, Step::Draw) << "the least recently seen went";
    EXPECT_EQ(cache.Find(2, a, 23).step, Step::Show);
    EXPECT_EQ(cache.Find(3, a, 23).step, Step::Show);

    // Refused pictures are drawn each time; boxes beyond any surface are never kept.
    cache.Find(4, a, 23);
    cache.EndFrame(23);
    ASSERT_EQ(cache.Find(4, a, 24).step, Step::Keep);
    cache.Refuse(4, a);
    for (long long f = 25; f < 28; ++f) {
        cache.EndFrame(f - 1);
        EXPECT_EQ(cache.Find(4, a, f).step, Step::Draw);
    }
    const Affine far = Box(1e9f, 0, 10, 10), nan = Box(NAN, 0, 10, 10);
    for (long long f = 30; f < 33; ++f) {
        EXPECT_EQ(cache.Find(5, far, f).step, Step::Draw);
        EXPECT_EQ(cache.Find(5, nan, f).step, Step::Draw);
        cache.EndFrame(f);
    }
}

}  // namespace
