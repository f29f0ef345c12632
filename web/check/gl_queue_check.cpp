// The browser's SDL renderer draws a table of interleaved draws (plain geometry, textured
// copies tinted as texts are, a premultiplied picture, lines, points, no blending) twice: all
// in one run of SDL's command queue, and with the queue run after every draw. The two must
// give the same pixels, and a few known blends their known colours. Run by
// tests/web/glqueue.mjs in chromium; prints one line, "glqueue: " and a JSON object.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds one shared Scene in main, paints the table of Cases onto the same target in two passes of
// DrawTable, and compares the two read-back buffers byte by byte. CheckKnown then redraws small
// scenes and compares single pixels with colours worked out by hand, which catches faults that
// both passes would share. The renderer's blend mode, clip and draw colour and the textures' tints
// persist between draws, so each pass and each known case starts by resetting the renderer state
// it relies on.
constexpr int kW = 96, kH = 64;

// Makes an 8x8 texture whose colour varies in both directions, so a wrong texture coordinate
// changes pixels. With `gradient` the alpha climbs by column from 16 at x = 0 to 240 at x = 7;
// without it each texel is opaque. Returns null when the surface can't be made.
SDL_Texture* MakeTexture(SDL_Renderer* r, Uint32 format, bool gradient) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, format);
    if (!s) return nullptr;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Uint8 a = gradient ? static_cast<Uint8>(32 * x + 16) : 255;
            const Uint32 px = SDL_MapRGBA(s->format, static_cast<Uint8>(30 * y), 255, static_cast<Uint8>(200 - 20 * x), a);
            // The pitch is in bytes and the pixels are indexed as 32-bit values, hence the
            // division by 4.
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = px;
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

struct Scene {
    SDL_Renderer* r;
    SDL_Texture* text;     // ARGB with an alpha ramp, tinted: what the text cache hands SDL
    SDL_Texture* picture;  // ABGR, shown with premultiplied blending: a kept picture
    // Source factor one and destination factor one minus source alpha, for colour and alpha alike;
    // main sets it on `picture` alone.
    SDL_BlendMode premultiplied;
};

// A null `t` gives a plain triangle blended with the renderer's mode; with a texture, the
// texture's own blend mode applies and `c` tints it.
void Triangle(SDL_Renderer* r, SDL_Texture* t, float x, float y, SDL_Color c) {
    const SDL_Vertex v[3] = {{{x, y}, c, {0, 0}}, {{x + 20, y + 2}, c, {1, 0}}, {{x + 6, y + 18}, c, {0, 1}}};
    SDL_RenderGeometry(r, t, v, 3, nullptr, 0);
}

// Two triangles sharing the diagonal from corner 0 to corner 2. The colour runs from `top` to
// `bottom` over 12 pixels; equal colours give a flat 16x12 quad.
void Quad(SDL_Renderer* r, float x, float y, SDL_Color top, SDL_Color bottom) {
    const SDL_Vertex v[4] = {{{x, y}, top, {0, 0}}, {{x + 16, y}, top, {0, 0}},
                             {{x + 16, y + 12}, bottom, {0, 0}}, {{x, y + 12}, bottom, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
}

// Two copies of one texture with the tint changed in between. The first must keep its white tint
// even when the queue runs only after the second call. Setting white first also makes the result
// independent of the tint an earlier draw left behind.
void Text(const Scene& s, float x, float y, Uint8 red) {
    SDL_SetTextureColorMod(s.text, 255, 255, 255);
    SDL_FRect dst{x, y, 12, 10};
    SDL_RenderCopyF(s.r, s.text, nullptr, &dst);
    SDL_SetTextureColorMod(s.text, red, 80, 40);
    dst = SDL_FRect{x + 3, y + 2, 8, 6};
    SDL_RenderCopyF(s.r, s.text, nullptr, &dst);
}

void Picture(const Scene& s, float x, float y) {
    SDL_SetTextureColorMod(s.picture, 220, 200, 255);
    // The fractional offsets put the edges between pixel boundaries, so a position rounded in one
    // pass and not in the other would show.
    const SDL_FRect dst{x + 0.25f, y + 0.5f, 14, 14};
    SDL_RenderCopyF(s.r, s.picture, nullptr, &dst);
}

// Each row of the table is a sequence of draws; between draws `between` runs (nothing, or a
// run of the queue).
using Draw = std::function<void(const Scene&)>;

// Order matters within a row because neighbouring draws overlap: the first triangle spans x 2 to
// 22 and the text after it starts at x = 10. The rows share one canvas with no clear between them.
std::vector<std::pair<std::string, std::vector<Draw>>> Cases() {
    // The lambdas that use these colours capture them by copy, since they run after this function
    // has returned.
    const SDL_Color red{230, 20, 20, 255}, half{20, 40, 230, 128}, green{30, 200, 60, 200};
    // This changes the mode for plain geometry, lines and points only; Text and Picture go on
    // blending with the mode set on their textures.
    auto none = [](const Scene& s) { SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_NONE); };
    auto blend = [](const Scene& s) { SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_BLEND); };
    return {
        {"plain, text, plain, text",
         {[=](const Scene& s) { Triangle(s.r, nullptr, 2, 2, red); }, [](const Scene& s) { Text(s, 10, 4, 250); },
          [=](const Scene& s) { Quad(s.r, 20, 6, half, green); }, [](const Scene& s) { Text(s, 30, 10, 90); }}},
        {"picture between plain shapes",
         {[=](const Scene& s) { Quad(s.r, 40, 2, red, half); }, [](const Scene& s) { Picture(s, 44, 6); },
          [=](const Scene& s) { Triangle(s.r, nullptr, 50, 8, half); }, [](const Scene& s) { Picture(s, 60, 3); }}},
        {"text, picture, text (blend factors switch)",
         {[](const Scene& s) { Text(s, 70, 2, 200); }, [](const Scene& s) { Picture(s, 74, 8); },
          [](const Scene& s) { Text(s, 80, 12, 30); }, [=](const Scene& s) { Triangle(s.r, s.text, 70, 20, green); }}},
        {"lines and points among geometry",
         {[=](const Scene& s) { Quad(s.r, 2, 30, green, red); },
          [](const Scene& s) {
              // Lines and points take the renderer's draw colour, while geometry carries its
              // colours in the vertices, so the shapes drawn after this keep their own.
              SDL_SetRenderDrawColor(s.r, 250, 250, 0, 255);
              const SDL_FPoint line[4] = {{1, 44}, {30, 46}, {12, 60}, {40, 58}};
              SDL_RenderDrawLinesF(s.r, line, 4);
          },
          [](const Scene& s) { Text(s, 20, 32, 120); },
          [](const Scene& s) {
              SDL_SetRenderDrawColor(s.r, 0, 250, 250, 200);
              const SDL_FPoint dots[3] = {{5, 50}, {9, 52}, {33, 40}};
              SDL_RenderDrawPointsF(s.r, dots, 3);
              SDL_RenderDrawLineF(s.r, 2, 62, 44, 62);
              SDL_RenderDrawLineF(s.r, 2, 63, 44, 61);
          },
          [=](const Scene& s) { Triangle(s.r, nullptr, 26, 40, half); }}},
        {"no blending, then blending again",
         {none, [=](const Scene& s) { Quad(s.r, 50, 30, half, half); }, blend,
          [=](const Scene& s) { Quad(s.r, 56, 34, half, half); }, [](const Scene& s) { Picture(s, 66, 30); }, none,
          [=](const Scene& s) { Triangle(s.r, nullptr, 70, 40, half); }, blend, [](const Scene& s) { Text(s, 80, 44, 60); },
          [=](const Scene& s) { Quad(s.r, 76, 50, half, red); }}},
    };
}

// Returns the canvas as RGBA bytes, row by row without padding, or an empty vector when the read
// fails. The clear at the start keeps the second pass from seeing the first one's pixels.
std::vector<Uint8> DrawTable(const Scene& s, bool runQueueEachDraw) {
    SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.r, 40, 60, 80, 255);
    SDL_RenderClear(s.r);
    SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_BLEND);
    for (const auto& [name, draws] : Cases())
        for (const Draw& d : draws) {
            d(s);
            if (runQueueEachDraw) SDL_RenderFlush(s.r);
        }
    SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_BLEND);
    std::vector<Uint8> px(static_cast<size_t>(kW) * kH * 4);
    const SDL_Rect all{0, 0, kW, kH};
    // Reading pixels makes SDL run whatever is still queued, so without the flushes above this is
    // where the whole table is drawn.
    if (SDL_RenderReadPixels(s.r, &all, SDL_PIXELFORMAT_RGBA32, px.data(), kW * 4) != 0) px.clear();
    return px;
}

// Covers the whole canvas, so only a clip can keep a pixel from turning red. Leaves the draw
// colour red.
void FillAll(SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 230, 20, 20, 255);
    const SDL_FRect all{0, 0, kW, kH};
    SDL_RenderFillRectF(r, &all);
}

// Known colours: a few draws over the clear colour, one pixel read back.
struct Known {
    const char* what;
    std::function<void(const Scene&)> draw;
    int x, y;
    Uint8 rgb[3];
};

// Returns the number of cases that miss their colour and appends a description of each to
// `faults`.
int CheckKnown(const Scene& s, std::string& faults) {
    const std::vector<Known> known = {
        // 128/255 of (20, 40, 230) over (40, 60, 80): straight alpha
        {"half-transparent quad over the clear colour",
         [](const Scene& sc) { Quad(sc.r, 0, 0, {20, 40, 230, 128}, {20, 40, 230, 128}); }, 8, 6, {30, 50, 155}},
        {"the same quad with blending off replaces the pixel",
         [](const Scene& sc) {
             SDL_SetRenderDrawBlendMode(sc.r, SDL_BLENDMODE_NONE);
             Quad(sc.r, 0, 0, {20, 40, 230, 128}, {20, 40, 230, 128});
         },
         8, 6, {20, 40, 230}},
        {"blending back on after a picture",
         [](const Scene& sc) {
             // The picture lies right of x = 30 and doesn't touch the pixel read. If its source
             // factor of one stayed in force, the quad would give about (40, 70, 255) instead of
             // (30, 50, 155).
             Picture(sc, 30, 0);
             Quad(sc.r, 0, 0, {20, 40, 230, 128}, {20, 40, 230, 128});
         },
         8, 6, {30, 50, 155}},
        {"a clip switched off and on again between draws still clips",
         [](const Scene& sc) {
             const SDL_Rect clip{0, 0, 20, 20};
             SDL_RenderSetClipRect(sc.r, &clip);
             Quad(sc.r, 2, 2, {230, 20, 20, 255}, {230, 20, 20, 255});
             SDL_RenderSetClipRect(sc.r, nullptr);
             // The same rectangle as before the switch-off: a renderer that compares only with the
             // last clip it applied could take it as unchanged and leave clipping off. Pixel (50,
             // 40) lies outside the 20x20 clip and must keep the clear colour.
             SDL_RenderSetClipRect(sc.r, &clip);
             FillAll(sc.r);
         },
         50, 40, {40, 60, 80}},
        {"a clip set again after a clear still clips",
         [](const Scene& sc) {
             const SDL_Rect clip{0, 0, 20, 20};
             SDL_RenderSetClipRect(sc.r, &clip);
             Quad(sc.r, 2, 2, {230, 20, 20, 255}, {230, 20, 20, 255});
             SDL_SetRenderDrawColor(sc.r, 40, 60, 80, 255);
             // SDL's clear ignores the clip and covers the whole target, so a renderer may turn
             // clipping off for it; the fill below needs it on again.
             SDL_RenderClear(sc.r);
             SDL_RenderSetClipRect(sc.r, &clip);
             FillAll(sc.r);
         },
         50, 40, {40, 60, 80}},
        {"inside that clip the fill shows",
         [](const Scene& sc) {
             const SDL_Rect clip{0, 0, 20, 20};
             SDL_RenderSetClipRect(sc.r, &clip);
             // The counterpart of the two cases above: a clip that hid everything would pass
             // those, but not this one.
             SDL_RenderClear(sc.r);
             FillAll(sc.r);
         },
         5, 5, {230, 20, 20}},
    };
    int bad = 0;
    for (const Known& k : known) {
        // Earlier cases leave a clip set or blending off, so both are put back before each case.
        SDL_RenderSetClipRect(s.r, nullptr);
        SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(s.r, 40, 60, 80, 255);
        SDL_RenderClear(s.r);
        SDL_SetRenderDrawBlendMode(s.r, SDL_BLENDMODE_BLEND);
        k.draw(s);
        SDL_RenderSetClipRect(s.r, nullptr);
        // Zeroes are far enough from each expected colour that a failed read counts as a bad case.
        Uint8 px[4] = {0, 0, 0, 0};
        const SDL_Rect at{k.x, k.y, 1, 1};
        SDL_RenderReadPixels(s.r, &at, SDL_PIXELFORMAT_RGBA32, px, 4);
        for (int c = 0; c < 3; ++c)
            if (std::abs(px[c] - k.rgb[c]) > 2) {
                ++bad;
                faults += std::string(k.what) + " gave " + std::to_string(px[0]) + "," + std::to_string(px[1]) + "," +
                          std::to_string(px[2]) + "; ";
                // One wrong channel is enough, so a case is counted and described once.
                break;
            }
    }
    return bad;
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("glqueue: no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("gl queue", 0, 0, kW, kH, SDL_WINDOW_OPENGL);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r) {
        std::printf("glqueue: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    Scene s{r, MakeTexture(r, SDL_PIXELFORMAT_ARGB8888, true), MakeTexture(r, SDL_PIXELFORMAT_ABGR8888, false),
            SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                       SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD)};
    SDL_SetTextureBlendMode(s.text, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(s.picture, s.premultiplied);
    const std::vector<Uint8> together = DrawTable(s, false);
    const std::vector<Uint8> apart = DrawTable(s, true);
    int differ = 0, maxDiff = 0, painted = 0;
    // With a failed read or unequal sizes the loop doesn't run and the counts stay 0; `read` in
    // the output tells that apart from a perfect match.
    for (size_t i = 0; i + 3 < together.size() && together.size() == apart.size(); i += 4) {
        int d = 0;
        // The bytes are promoted to int before subtracting, so the difference can go negative.
        // Alpha is compared here too.
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(together[i + c] - apart[i + c]));
        if (d > 0) ++differ;
        maxDiff = std::max(maxDiff, d);
        // Counts pixels that differ from the clear colour, because two blank canvases would also
        // match each other.
        if (apart[i] != 40 || apart[i + 1] != 60 || apart[i + 2] != 80) ++painted;
    }
    std::string faults;
    const int badKnown = CheckKnown(s, faults);
    const bool read = !together.empty() && together.size() == apart.size();
    // The page's test reads this line: one JSON object after the prefix.
    std::printf("glqueue: {\"renderer\":\"%s\",\"read\":%d,\"painted\":%d,\"differing\":%d,\"maxDiff\":%d,"
                "\"badKnown\":%d,\"faults\":\"%s\"}\n",
                info.name, read ? 1 : 0, painted, differ, maxDiff, badKnown, faults.c_str());
    // Differences and bad cases don't change the exit code; they are reported only in the printed
    // object. A non-zero code means that there was no video or no renderer.
    return 0;
}
