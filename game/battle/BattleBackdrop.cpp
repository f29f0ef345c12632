#include "game/battle/BattleBackdrop.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "game/battle/GameplayController.h"
#include "game/battle/Tower.h"
#include "game/battle/templates/BattleTemplates.h"
#include "game/presentation/art/ArtNames.h"

using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kSpan = 1 + ArtNames::kTileOverlap;

// A layer repeated along x: one piece per period, each drawn kSpan periods wide. follow is how
// much of the camera's pan the layer takes along (1: fixed on screen, 0: fixed in the world),
// so the farther layers seem to move slower.
struct Row {
    const char* sprite;
    BattleBackdrop::Layer layer;
    float period, height;
    float follow;
    float phase;       // where the pattern starts, world units
    float bottom;      // of the pieces, above the turf's top edge
};

// The mountains and hills reach below the turf's edge so that no sky shows under them.
constexpr Row kMountains{ArtNames::kBackdropMountains, BattleBackdrop::Layer::Mountains, 15, 6.5f, 0.7f, -5, -0.8f};
constexpr Row kHills{ArtNames::kBackdropHills, BattleBackdrop::Layer::Hills, 12, 4.5f, 0.4f, 3, -0.8f};
constexpr float kGroundPeriod = 12, kGroundHeight = 2.4f, kEarthHeight = 8;

// Clouds of one period of their layer: where along it, how high above the turf, how wide.
struct CloudSpot {
    const char* sprite;
    float aspect;  // width / height of the drawing
    float at, above, width;
};
constexpr float kCloudPeriod = 27, kCloudFollow = 0.85f;
constexpr CloudSpot kClouds[] = {
    {ArtNames::kBackdropCloud, 2, 1.5f, 16.5f, 5.4f},
    {ArtNames::kBackdropCloudLong, 4, 9.5f, 12.2f, 7.5f},
    {ArtNames::kBackdropCloud, 2, 18.5f, 19.5f, 4.2f},
    {ArtNames::kBackdropCloud, 2, 23.0f, 13.0f, 3.2f},
};

// No view of the game spans more pieces than this in a row, nor more rows of earth (the widest
// view is 30 units); a wilder one is cut short rather than stall the frame.
constexpr int kMostPieces = 64;
constexpr int kMostEarthRows = 16;

// Calls place(x) for the left edge of every piece of a row whose pieces, period apart from
// origin and width wide, reach into [left, right].
template <class F>
void EachAlong(float origin, float period, float width, float left, float right, F place) {
    float k = std::floor((left - width - origin) / period) + 1;
    int n = 0;
    for (float x = origin + k * period; x < right && n < kMostPieces; x = origin + (++k) * period, ++n)
        if (x + width > left) place(x);
}

}  // namespace

float BattleBackdrop::SurfaceY() const {
    // The towers' feet in the level's own space; the level is placed and scaled to the view.
    if (GameplayController* gc = level.Get())
        if (Tower* t = gc->towerTemplate.Get())
            surface_ = gc->gameObject()->TransformPoint({0, t->startPosY - BattleTemplates::kFootDepth + kFootSink}).y;
    return surface_;
}

std::vector<BattleBackdrop::Placed> BattleBackdrop::Layout(const Rect& view) const {
    std::vector<Placed> out;
    if (!(view.w > 0 && view.h > 0 && std::isfinite(view.x + view.w) && std::isfinite(view.y + view.h))) return out;
    const float left = view.x, right = view.x + view.w, bottom = view.y, top = view.y + view.h;
    const float camX = view.x + view.w / 2;
    const float surface = SurfaceY();
    // The sky stands still on the screen, over the whole view (drawn as a gradient, not a sprite).
    out.push_back({Layer::Sky, {nullptr, view}});

    const float cloudOrigin = camX * kCloudFollow;
    for (const CloudSpot& c : kClouds) {
        const float h = c.width / c.aspect;
        const float y = surface + c.above;
        if (y > top || y + h < bottom) continue;
        EachAlong(cloudOrigin + c.at, kCloudPeriod, c.width, left, right,
                  [&](float x) { out.push_back({Layer::Cloud, {c.sprite, {x, y, c.width, h}}}); });
    }

    for (const Row& r : {kMountains, kHills}) {
        const float y = surface + r.bottom;
        if (y > top || y + r.height < bottom) continue;
        const float w = r.period * kSpan;
        EachAlong(camX * r.follow + r.phase, r.period, w, left, right,
                  [&](float x) { out.push_back({r.layer, {r.sprite, {x, y, w, r.height}}}); });
    }

    // The ground keeps to the level: it shakes with it and its pattern starts at the level's x.
    float groundX = 0;
    if (GameplayController* gc = level.Get()) groundX = gc->gameObject()->position().x;
    const float gw = kGroundPeriod * kSpan;
    if (surface - kGroundHeight < top && surface > bottom)
        EachAlong(groundX, kGroundPeriod, gw, left, right, [&](float x) {
            out.push_back({Layer::Ground, {ArtNames::kBackdropGround, {x, surface - kGroundHeight, gw, kGroundHeight}}});
        });
    // Earth under the turf, rows of it down to the view's bottom; each row's top hides under
    // the flat bottom of the one above.
    const float eh = kEarthHeight * kSpan;
    const float firstTop = surface - kGroundHeight + 0.05f;
    // Rows wholly above the view are passed over.
    const float skip = std::max(0.0f, std::floor((firstTop - eh - top) / kEarthHeight));
    int rows = 0;
    for (float rowTop = firstTop - skip * kEarthHeight; rowTop > bottom && rows < kMostEarthRows;
         rowTop -= kEarthHeight, ++rows) {
        if (rowTop - eh > top) continue;
        EachAlong(groundX, kGroundPeriod, gw, left, right, [&](float x) {
            out.push_back({Layer::Ground, {ArtNames::kBackdropEarth, {x, rowTop - eh, gw, eh}}});
        });
    }
    return out;
}

namespace {
// The sky is no sprite: a gradient filled over the view is the cheapest fill every renderer
// has, where a picture as big as the screen would be blended pixel by pixel every frame. It
// pales towards the horizon in a second band.
constexpr float kSkyMidAt = 0.62f;

void DrawSky(engine::RenderContext& ctx, const Rect& px, const BattleBackdrop::Palette& pal) {
    auto faded = [&](engine::Color c) { return c.WithAlpha(c.a * ctx.alpha); };
    const float x0 = std::floor(px.x), x1 = std::ceil(px.x + px.w);
    const float y0 = std::floor(px.y), y1 = std::ceil(px.y + px.h), mid = std::round(px.y + px.h * kSkyMidAt);
    ctx.renderer.FillVerticalGradient({x0, y0, x1 - x0, mid - y0}, faded(pal.skyTop), faded(pal.skyMid));
    ctx.renderer.FillVerticalGradient({x0, mid, x1 - x0, y1 - mid}, faded(pal.skyMid), faded(pal.skyLow));
}
}  // namespace

BattleBackdrop::Palette BattleBackdrop::PaletteFor(int block) {
    using engine::Color;
    // Summer day, spring morning, autumn, golden dusk, cool evening: bright enough for the
    // numbers' white and dark outlines to read on each.
    static const Palette palettes[kPaletteCount] = {
        {Color::Hex(0x8fd0f4), Color::Hex(0xc4e6fa), Color::Hex(0xeef9ff), Color::Hex(0xffffff)},
        {Color::Hex(0x9fdcf0), Color::Hex(0xd2f2e4), Color::Hex(0xf4fff0), Color::Hex(0xe8ffe0)},
        {Color::Hex(0x9cc4e8), Color::Hex(0xe6dcc8), Color::Hex(0xfff2dc), Color::Hex(0xffe2b8)},
        {Color::Hex(0xf0a880), Color::Hex(0xf8d0a0), Color::Hex(0xfff0d0), Color::Hex(0xffd8c0)},
        {Color::Hex(0x7a8fd8), Color::Hex(0xb4b8ec), Color::Hex(0xe4dcf8), Color::Hex(0xd8d8f4)},
    };
    const int i = ((block % kPaletteCount) + kPaletteCount) % kPaletteCount;
    return palettes[i];
}

int BattleBackdrop::Block() const {
    const GameplayController* gc = level.Get();
    return gc ? gc->LevelBlock() : 0;
}

bool BattleBackdrop::DrawingKey(engine::DrawKey& key) const {
    // Besides the view: the camera's viewport, the level's block, the turf's height and where
    // the ground's pattern starts.
    const engine::Camera* cam = engine::Camera::main();
    key.Add(cam ? cam->PixelRect(engine::Screen::size()) : Rect{-1, -1, -1, -1});
    key.Add(Block());
    key.Add(SurfaceY());
    const GameplayController* gc = level.Get();
    key.Add(gc ? gc->gameObject()->position().x : 0.0f);
    return true;
}

void BattleBackdrop::Draw(engine::RenderContext& ctx) {
    if (ctx.alpha <= 0) return;
    // The view is what the camera shows: its viewport on the screen, back in world units.
    const Vec2 screen = ctx.renderer.ScreenSize();
    Rect px{0, 0, screen.x, screen.y};
    if (engine::Camera* cam = engine::Camera::main()) px = cam->PixelRect(screen);
    const engine::Affine toWorld = ctx.view.Inverse();
    const Vec2 a = toWorld.Apply({px.x, px.y}), b = toWorld.Apply({px.x + px.w, px.y + px.h});
    const Rect view{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    const Palette pal = PaletteFor(Block());
    const engine::Color tint = pal.scenery.WithAlpha(ctx.alpha);
    for (const Placed& p : Layout(view)) {
        const Rect& r = p.piece.world;
        if (p.layer == Layer::Sky) {
            DrawSky(ctx, px, pal);
            continue;
        }
        // The unit box: (0,0) at the piece's top left, (1,1) at its bottom right.
        engine::Affine box = ctx.view * engine::Affine{r.w, 0, 0, -r.h, r.x, r.y + r.h};
        // A piece's top left corner on a whole pixel: its edges then cover a pixel fully or
        // not at all, and a neighbour's soft edge does not show the layers under it as a seam.
        // The piece keeps its size, so its kept picture serves while the camera pans.
        if (box.b == 0 && box.c == 0) {
            box.tx = std::round(std::fmin(box.tx, box.tx + box.a)) - std::fmin(0.0f, box.a);
            box.ty = std::round(std::fmin(box.ty, box.ty + box.d)) - std::fmin(0.0f, box.d);
        }
        engine::SpriteLibrary::Draw(p.piece.sprite, ctx.renderer, box, tint);
    }
}

void BattleBackdrop::RemapReferences(const engine::CloneMap& map) { map.Remap(level); }
