// Drawings of the battlefield: the sky and hills, the stone towers, rewards and effects.
#include <cmath>

#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"

using engine::Color;
using engine::Vec2;
using namespace ArtColors;

namespace {
// Draws the battlefield art as stacked vector shapes: scenery, tower floors and roofs, doors,
// rewards, effects, floor occupants and the tower icons. A drawing takes an ArtPainter and works
// in unit box coordinates; later calls paint over earlier ones, so call order is depth order.
// Helpers such as HillPath, Bricks, Padlock and Eye are shared parts, and colour, index or state
// parameters turn one routine into several variants. AddWorld puts the finished drawings in the
// art table under their names, with the box proportions they are written for. No changeable state
// is kept between calls.
Color Hex(uint32_t v, float a = 1) { return Color::Hex(v, a); }

// Paints the whole silhouette twice: first in the underside colour, then in white, moved up by
// 0.04 h with puffs 0.01 smaller. What stays uncovered along the bottom is the blue shade, so the
// two sets have to be changed together.
void Cloud(ArtPainter& p, float x, float y, float w, float h, float alpha) {
    // A flat-bottomed cluster of puffs with a faint blue underside, drawn for a 2:1 box.
    Color under = Hex(0xd6ecfa, alpha), top = Hex(0xffffff, alpha);
    // The vertical radius is doubled because a puff is round only where the cloud is twice as wide
    // as high. In a 200 x 100 px box with w = h = 1, r = 0.24 gives 0.24 x 200 = 48 px across and
    // 0.48 x 100 = 48 px down.
    auto puff = [&](float cx, float cy, float r, Color c) {
        p.Fill(p.EllipsePath({x + cx * w, y + cy * h}, r * w, 2 * r * h), c);
    };
    // RoundRect takes its radius in m, while the cloud is measured in box heights, so 0.45 h is
    // turned into pixels and then divided by m. Without this the body's ends would change shape
    // with the box around the cloud.
    const float rr = 0.45f * h * p.heightPx() / p.m();
    p.RoundRect(x + 0.05f * w, y + 0.56f * h, 0.9f * w, 0.4f * h, rr, under);
    puff(0.28f, 0.62f, 0.19f, under);
    puff(0.52f, 0.52f, 0.24f, under);
    puff(0.75f, 0.64f, 0.17f, under);
    p.RoundRect(x + 0.05f * w, y + 0.52f * h, 0.9f * w, 0.38f * h, rr, top);
    puff(0.28f, 0.58f, 0.18f, top);
    puff(0.52f, 0.48f, 0.23f, top);
    puff(0.75f, 0.6f, 0.16f, top);
}

// Builds a closed outline: 49 ridge points from left to right, then the two bottom corners. The
// two sine waves swing by 0.3 and 0.2 of amp around a middle of 0.5, so the ridge stays between y0
// - amp and y0. For example, y0 = 0.8 and amp = 0.08 keep it within 0.72 to 0.8.
std::vector<Vec2> HillPath(float y0, float amp, float phase, float freq, float bottom) {
    std::vector<Vec2> pts;
    const int n = 48;
    // The loop includes i = n so that the last sample lies exactly on x = 1 and the hill meets the
    // right edge.
    for (int i = 0; i <= n; ++i) {
        float x = static_cast<float>(i) / n;
        // The second wave runs 2.3 times as fast with its own phase, so the ridge doesn't look
        // like one repeated curve. Subtracting raises the hill, as y grows downward.
        float y = y0 - amp * (0.6f * std::sin((x * freq + phase) * 2 * engine::kPi) * 0.5f + 0.5f) -
                  amp * 0.4f * std::sin((x * freq * 2.3f + phase * 1.7f) * 2 * engine::kPi) * 0.5f;
        pts.push_back({x, y});
    }
    // Bottom right comes before bottom left to carry on around the outline; swapped, the sides
    // would cross.
    pts.push_back({1, bottom});
    pts.push_back({0, bottom});
    return pts;
}

// Paints from far to near: gradient, sun, clouds, two hill rows, meadow. The hills come after the
// clouds so that they would cover one that hangs low.
void Sky(ArtPainter& p) {
    Vec2 box[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    p.FillGradient(box, Hex(0x3fa9ea), Hex(0xc9efff));
    // Sun glow in the upper right.
    for (int i = 6; i >= 1; --i) {
        // Radii run from 0.168 down to 0.028 of m, and the faint discs add up towards the middle.
        // The sun disc of 0.07 hides the two smallest, so the visible halo is made of the four
        // larger ones.
        float r = 0.028f * static_cast<float>(i);
        p.Circle({0.8f, 0.1f}, r, Hex(0xfff7c2, 0.1f));
    }
    p.Circle({0.8f, 0.1f}, 0.07f, Hex(0xfffbe0, 0.95f));
    // Clouds keep their 2:1 shape whatever the sky's proportions.
    auto cloud = [&](float x, float y, float w, float a) { Cloud(p, x, y, w, w * 0.5f * p.widthPx() / p.heightPx(), a); };
    // Arguments are left, top, width and opacity; the height follows from the width. In a 9:16 sky
    // a width of 0.38 gives 0.38 x 0.5 x 9 / 16, about 0.107 of the height. Lower clouds are
    // smaller and fainter, which reads as distance.
    cloud(0.05f, 0.08f, 0.38f, 0.95f);
    cloud(0.55f, 0.24f, 0.3f, 0.85f);
    cloud(0.18f, 0.36f, 0.22f, 0.7f);
    cloud(0.68f, 0.46f, 0.2f, 0.6f);
    // Two rows of hills and the meadow.
    auto far = HillPath(0.8f, 0.08f, 0.1f, 1.3f, 1.0f);
    p.Fill(far, Hex(0x9fd98a));
    auto near = HillPath(0.88f, 0.06f, 0.55f, 1.8f, 1.0f);
    p.Fill(near, Hex(0x6cc456));
    // The near ridge never drops below 0.88, so the meadow's top edge at 0.93 always lies on the
    // hill's fill and no sky shows between them.
    Vec2 meadow[4] = {{0, 0.93f}, {1, 0.93f}, {1, 1}, {0, 1}};
    p.FillGradient(meadow, Hex(0x58b344), Hex(0x3f9436));
}

void CloudDrawing(ArtPainter& p) { Cloud(p, 0, 0, 1, 1, 1); }

// A strip version of the hills with much taller ridges for its flat box: the far row spans 0.1 to
// 0.55, the near one 0.45 to 0.85. Unlike in Sky, both rows get an outline.
void Hills(ArtPainter& p) {
    auto far = HillPath(0.55f, 0.45f, 0.1f, 1.0f, 1.0f);
    p.Shape(far, Hex(0x9fd98a), Hex(0x5b9e4c, 0.6f), 0.02f);
    auto near = HillPath(0.85f, 0.4f, 0.6f, 1.6f, 1.0f);
    p.Shape(near, Hex(0x6cc456), Hex(0x3f8f37, 0.7f), 0.02f);
}

void Ground(ArtPainter& p) {
    // The dirt starts at 0.25, above the grass's lower edge at 0.36, so the overlap leaves no gap
    // between the two.
    Vec2 dirt[4] = {{0, 0.25f}, {1, 0.25f}, {1, 1}, {0, 1}};
    p.FillGradient(dirt, Hex(0x9a6a3f), Hex(0x6b4526));
    for (int i = 0; i < 14; ++i) {
        // Since 7 leaves a remainder of 1 when divided by 3, the pebbles step through the heights
        // 0.5, 0.6 and 0.7 in turn: a scattered look that is the same on every draw.
        float x = 0.04f + 0.07f * static_cast<float>(i), y = 0.5f + 0.3f * static_cast<float>((i * 7) % 3) / 3.0f;
        p.Ellipse({x, y}, 0.018f, 0.05f, Hex(0x7d5433));
    }
    std::vector<Vec2> grass;
    const int n = 40;
    // Even points sit at the top edge and odd ones at 0.09, giving a zigzag of blades. Because n
    // is even, both ends finish on a high point; an odd n would end low on the right.
    for (int i = 0; i <= n; ++i) {
        float x = static_cast<float>(i) / n;
        grass.push_back({x, (i % 2 == 0) ? 0.0f : 0.09f});
    }
    grass.push_back({1, 0.36f});
    grass.push_back({0, 0.36f});
    p.FillGradient(grass, Hex(0x7ed957), Hex(0x4caf3e));
    p.Line({0, 0.36f}, {1, 0.36f}, 0.03f, Hex(0x2f7a2a, 0.6f));
}

// --- towers

void Bricks(ArtPainter& p, float x, float y, float w, float h, int rows, int cols, Color line, float lw) {
    // Draws just the joints between rows, rows - 1 of them, since the caller's shape supplies the
    // outer edges. With one row there are none.
    for (int r = 1; r < rows; ++r) {
        float yy = y + h * static_cast<float>(r) / static_cast<float>(rows);
        p.Line({x, yy}, {x + w, yy}, lw, line);
    }
    for (int r = 0; r < rows; ++r) {
        float y0 = y + h * static_cast<float>(r) / static_cast<float>(rows);
        float y1 = y + h * static_cast<float>(r + 1) / static_cast<float>(rows);
        // Odd rows move half a brick to the left, which gives the running bond of a wall.
        float off = (r % 2) ? 0.5f : 0.0f;
        for (int c = 1; c <= cols; ++c) {
            float xx = x + w * (static_cast<float>(c) - off) / static_cast<float>(cols);
            // Joints on the left or right border are dropped, as they would double the outline.
            // With 6 columns an even row keeps 5 joints and an odd row 6. With 1 column, as on the
            // pillars, even rows have none and odd rows a single joint in the middle.
            if (xx <= x + 0.01f || xx >= x + w - 0.01f) continue;
            p.Line({xx, y0}, {xx, y1}, lw, line);
        }
    }
}

// x is the torch's centre line and y the top of its handle. The flame layers go from large and
// faint to small and bright, so each inner one stays visible on the one before.
void Torch(ArtPainter& p, float x, float y) {
    p.RoundRect(x - 0.012f, y, 0.024f, 0.09f, 0.01f, kWoodDark, kOutline, 0.012f);
    auto flame = p.StarPath({x, y - 0.03f}, 0.045f, 0.025f, 5, 0);
    p.Fill(p.EllipsePath({x, y - 0.035f}, 0.03f, 0.06f), Hex(0xffd23f, 0.35f));
    p.Fill(p.EllipsePath({x, y - 0.025f}, 0.018f, 0.04f), Hex(0xffa51f));
    p.Fill(p.EllipsePath({x, y - 0.015f}, 0.009f, 0.022f), Hex(0xfff3b0));
    (void)flame;
}

// Shared by the normal and the hero's floor, which differ in colours only. The layers depend on
// their order: block, pillar joints, room, light, torches and last the slab.
void FloorDrawing(ArtPainter& p, Color stone, Color stoneDark, Color room, Color roomDark, Color slab) {
    const float lw = 0.035f;
    // Outer block with side pillars.
    p.RoundRect(0.0f, 0.0f, 1.0f, 1.0f, 0.04f, stone, kOutline, lw);
    Bricks(p, 0.015f, 0.02f, 0.09f, 0.78f, 5, 1, stoneDark, 0.018f);
    Bricks(p, 0.895f, 0.02f, 0.09f, 0.78f, 5, 1, stoneDark, 0.018f);
    // The room.
    auto roomPath = p.RoundRectPath(0.1f, 0.07f, 0.8f, 0.74f, 0.06f);
    // The darker colour is at the top, so the room brightens towards the open front.
    p.FillGradient(roomPath, roomDark, room);
    Bricks(p, 0.1f, 0.07f, 0.8f, 0.74f, 5, 6, roomDark.Scaled(0.85f), 0.014f);
    // Light falling in from the front.
    Vec2 light[4] = {{0.1f, 0.81f}, {0.9f, 0.81f}, {0.8f, 0.55f}, {0.2f, 0.55f}};
    p.Fill(light, Hex(0xffffff, 0.05f));
    // The outline waits until the room's bricks and light are in, so that neither of them is
    // painted over it.
    p.Stroke(roomPath, 0.03f, kOutline);
    Torch(p, 0.22f, 0.3f);
    Torch(p, 0.78f, 0.3f);
    // The slab the occupants stand on.
    p.RoundRect(-0.01f, 0.8f, 1.02f, 0.2f, 0.04f, slab, kOutline, lw);
    p.Line({0.02f, 0.835f}, {0.98f, 0.835f}, 0.02f, Hex(0xffffff, 0.35f));
    Bricks(p, 0.0f, 0.85f, 1.0f, 0.14f, 1, 8, stoneDark, 0.016f);
}

void Floor(ArtPainter& p) { FloorDrawing(p, kStone, kStoneDark, kRoom, kRoomDark, Hex(0x948ea8)); }
void FloorHero(ArtPainter& p) {
    FloorDrawing(p, Hex(0xa9bde0), Hex(0x6f86b6), Hex(0x3f5a8c), Hex(0x2c4270), Hex(0x8aa2d0));
}

void FloorBase(ArtPainter& p) {
    Vec2 foot[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.94f, 1.0f}, {0.06f, 1.0f}};
    // The box is wide and low, so m is its height here; that is why the outline and joint
    // fractions are larger than on the floors.
    p.ShapeGradient(foot, kStoneDark, Hex(0x5a5470), kOutline, 0.06f);
    Bricks(p, 0.05f, 0.05f, 0.9f, 0.9f, 2, 7, Hex(0x4a4460), 0.04f);
}

// Draws a roof in the given tile colours. The flag pole comes first and runs down to 0.2, below
// the peak at 0.16, so the roof covers its foot.
void RoofDrawing(ArtPainter& p, Color tile, Color tileDark, Color flag) {
    const float lw = 0.035f;
    // Flag on its pole.
    p.Line({0.5f, 0.2f}, {0.5f, 0.02f}, 0.03f, kOutline);
    Vec2 fl[4] = {{0.51f, 0.03f}, {0.7f, 0.07f}, {0.51f, 0.12f}, {0.51f, 0.12f}};
    // The flag is a triangle: the span passes on the first three points and leaves out the
    // repeated fourth.
    p.Shape(std::span<const Vec2>(fl, 3), flag, kOutline, 0.02f);
    // The pointed roof with rows of tiles.
    Vec2 roof[3] = {{0.04f, 0.86f}, {0.5f, 0.16f}, {0.96f, 0.86f}};
    p.ShapeGradient(roof, tile, tileDark, kOutline, lw);
    for (int i = 1; i <= 4; ++i) {
        float t = static_cast<float>(i) / 5.0f;
        float y = 0.16f + 0.7f * t;
        // Half the roof's width at this height: it grows from 0 at the peak to 0.46 at the eaves.
        // For i = 2, t is 0.4, y is 0.44 and hw is 0.184, so the line runs from 0.336 to 0.664
        // after the 0.02 inset that keeps it off the outline. Moving the roof's corners means
        // changing these numbers too.
        float hw = 0.46f * t;
        p.Line({0.5f - hw + 0.02f, y}, {0.5f + hw - 0.02f, y}, 0.018f, tileDark.Scaled(0.8f));
    }
    Vec2 shine[3] = {{0.2f, 0.78f}, {0.47f, 0.26f}, {0.36f, 0.78f}};
    p.Fill(shine, Hex(0xffffff, 0.18f));
    p.RoundRect(0.0f, 0.82f, 1.0f, 0.14f, 0.05f, tileDark, kOutline, lw);
    // A round window.
    p.Circle({0.5f, 0.6f}, 0.08f, Hex(0xffe38a), kOutline, 0.025f);
    // The bar spans the window's diameter, 0.6 - 0.08 to 0.6 + 0.08. This fits because m is the
    // height in a box wider than high; the circle's radius is in m, the bar's ends in box units.
    p.Line({0.5f, 0.52f}, {0.5f, 0.68f}, 0.02f, kOutline);
}

void Roof(ArtPainter& p) { RoofDrawing(p, Hex(0xf25a3c), Hex(0xb8322a), kGold); }
void RoofHero(ArtPainter& p) { RoofDrawing(p, Hex(0x4d8ff2), Hex(0x2a5cc0), kGold); }

// k picks one of four fixed rubble outlines and must be 0 to 3, as it indexes the table directly.
void BreakPiece(ArtPainter& p, int k) {
    static const Vec2 shapes[4][6] = {
        {{0.05f, 0.2f}, {0.6f, 0.05f}, {0.95f, 0.35f}, {0.8f, 0.9f}, {0.25f, 0.95f}, {0.02f, 0.6f}},
        {{0.1f, 0.1f}, {0.9f, 0.15f}, {0.95f, 0.55f}, {0.6f, 0.92f}, {0.15f, 0.8f}, {0.05f, 0.45f}},
        {{0.2f, 0.05f}, {0.75f, 0.1f}, {0.98f, 0.7f}, {0.55f, 0.97f}, {0.1f, 0.75f}, {0.08f, 0.3f}},
        {{0.02f, 0.35f}, {0.35f, 0.02f}, {0.9f, 0.08f}, {0.97f, 0.6f}, {0.5f, 0.95f}, {0.1f, 0.85f}},
    };
    auto s = std::span<const Vec2>(shapes[k], 6);
    p.Shape(s, kStone, kOutline, 0.06f);
    // Scaling by f and adding (1 - f) / 2 pulls a point towards the box centre, which keeps the
    // crack inside the outline. With f = 0.5, corner (0.05, 0.2) becomes (0.275, 0.35). The
    // highlight below does the same with f = 0.8.
    p.Line(shapes[k][0] * 0.5f + Vec2{0.25f, 0.25f}, shapes[k][3] * 0.6f + Vec2{0.2f, 0.2f}, 0.04f, kStoneDark);
    Vec2 hi[3] = {shapes[k][0] * 0.8f + Vec2{0.1f, 0.1f}, shapes[k][1] * 0.8f + Vec2{0.1f, 0.1f},
                  Vec2{0.5f, 0.45f}};
    p.Fill(hi, Hex(0xffffff, 0.22f));
}

void Highlight(ArtPainter& p) {
    p.RoundRect(0.02f, 0.02f, 0.96f, 0.96f, 0.06f, Hex(0xfff6a0, 0.22f));
    auto frame = p.RoundRectPath(0.02f, 0.02f, 0.96f, 0.96f, 0.06f);
    // Three strokes on one path, from wide and faint to thin and bright, build a glowing edge. In
    // the reverse order the wide ones would dull the bright core.
    p.Stroke(frame, 0.09f, Hex(0xffe14d, 0.35f));
    p.Stroke(frame, 0.045f, Hex(0xfff27a, 0.95f));
    p.Stroke(frame, 0.015f, Hex(0xffffff, 0.9f));
}

void Highlight2(ArtPainter& p) {
    p.RoundRect(0.02f, 0.02f, 0.96f, 0.96f, 0.06f, Hex(0xff5a5a, 0.14f));
    auto frame = p.RoundRectPath(0.02f, 0.02f, 0.96f, 0.96f, 0.06f);
    p.Stroke(frame, 0.035f, Hex(0xff7a6a, 0.75f));
}

// c is the reference point in box units and s half the body's width in m, so lengths pass through
// Mx or My and the lock keeps its shape in any box.
void Padlock(ArtPainter& p, Vec2 c, float s, bool open) {
    auto shackle = [&](float lift) {
        std::vector<Vec2> arc;
        for (int i = 0; i <= 16; ++i) {
            float a = engine::kPi * static_cast<float>(i) / 16.0f;
            // Runs a half ellipse from the left foot over the top to the right foot. The feet are
            // 0.35 s above c and the top 1.1 s above it; lift is already in box units and moves
            // the whole bow up.
            arc.push_back({c.x - p.Mx(s * 0.6f) * std::cos(a), c.y - p.My(s * 0.35f) - lift - p.My(s * 0.75f) * std::sin(a)});
        }
        // A wide dark stroke under a narrower light one makes an outlined metal bar. Both are left
        // open, or a line would join the two feet.
        p.Stroke(arc, s * 0.34f, kOutline, false);
        p.Stroke(arc, s * 0.2f, Hex(0xc9cbd6), false);
    };
    // Drawn before the body, whose top edge is 0.5 s above c, so closed feet at 0.35 s disappear
    // into it. Opened, they rise to 0.7 s and hang clear of the body.
    shackle(open ? p.My(s * 0.35f) : 0);
    p.RoundRect(c.x - p.Mx(s), c.y - p.My(s * 0.5f), p.Mx(2 * s), p.My(1.6f * s), s * 0.3f, kGold, kOutline, s * 0.16f);
    p.RoundRect(c.x - p.Mx(s * 0.8f), c.y - p.My(s * 0.38f), p.Mx(1.6f * s), p.My(0.35f * s), s * 0.15f, kGoldLight);
    p.Circle({c.x, c.y + p.My(s * 0.25f)}, s * 0.22f, kOutline);
    p.RoundRect(c.x - p.Mx(s * 0.08f), c.y + p.My(s * 0.3f), p.Mx(s * 0.16f), p.My(s * 0.5f), 0.01f, kOutline);
}

void Door(ArtPainter& p, bool broken) {
    // Draws one plank from its upright extents, turned by rot degrees about its own centre;
    // positive angles turn clockwise, as y points down. The grain line goes through the same
    // rotation, so it stays along the plank's left side.
    auto plank = [&](float x0, float x1, float y0, float y1, float rot) {
        Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
        auto r = [&](Vec2 q) {
            float a = rot * engine::kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
            Vec2 d = q - c;
            return Vec2{c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
        };
        Vec2 pts[4] = {r({x0, y0}), r({x1, y0}), r({x1, y1}), r({x0, y1})};
        p.ShapeGradient(pts, kWood, kWoodDark, kOutline, 0.025f);
        Vec2 g0 = r({x0 + 0.02f, y0 + 0.05f}), g1 = r({x0 + 0.02f, y1 - 0.05f});
        p.Line(g0, g1, 0.012f, Hex(0x5e3418, 0.6f));
    };
    if (!broken) {
        // Arched frame, planks, iron bands and the padlock.
        auto arch = p.RoundRectPath(0.14f, 0.08f, 0.72f, 0.76f, 0.3f);
        p.Shape(arch, kRoomDark, kOutline, 0.04f);
        // Five planks of 0.132 fill 0.17 to 0.83, side by side inside the arch. The bands and the
        // lock follow so that they lie on top.
        for (int i = 0; i < 5; ++i) plank(0.17f + 0.132f * static_cast<float>(i), 0.17f + 0.132f * static_cast<float>(i + 1), 0.14f, 0.82f, 0);
        for (float y : {0.28f, 0.68f}) {
            p.RoundRect(0.15f, y, 0.7f, 0.06f, 0.02f, kIron, kOutline, 0.02f);
            for (float x : {0.2f, 0.4f, 0.6f, 0.8f}) p.Circle({x, y + 0.03f}, 0.012f, Hex(0xd0d3de));
        }
        Padlock(p, {0.5f, 0.5f}, 0.09f, false);
    } else {
        // The broken door has no frame or bands, just four tilted planks in the lower part of the
        // box and a smaller, opened padlock.
        plank(0.12f, 0.26f, 0.35f, 0.95f, -28);
        plank(0.3f, 0.44f, 0.55f, 0.98f, 70);
        plank(0.6f, 0.74f, 0.5f, 0.98f, -65);
        plank(0.76f, 0.9f, 0.35f, 0.95f, 25);
        Padlock(p, {0.5f, 0.82f}, 0.07f, true);
    }
}

// --- rewards and effects

void Coin(ArtPainter& p) {
    // The dark disc sits lower than the gold face, and the part left showing below it reads as the
    // coin's thickness.
    p.Circle({0.5f, 0.53f}, 0.44f, kGoldDark, kOutline, 0.06f);
    p.Circle({0.5f, 0.48f}, 0.42f, kGold);
    p.Circle({0.5f, 0.48f}, 0.3f, kGoldDark);
    // Slightly smaller and lower than the dark disc beneath it: the gap is 0.04 at the top and
    // shrinks to nothing at the bottom, which makes the middle look pressed in.
    p.Circle({0.5f, 0.5f}, 0.28f, kGold);
    p.RoundRect(0.44f, 0.3f, 0.12f, 0.38f, 0.05f, kGoldDark);
    p.Arc({0.5f, 0.48f}, 0.34f, 0.39f, -70, -15, Hex(0xffffff, 0.7f));
    // The face has covered the upper part of the first outline, so a full ring is drawn again at
    // the end.
    p.Stroke(p.CirclePath({0.5f, 0.5f}, 0.44f), 0.06f, kOutline);
}

void Heart(ArtPainter& p) {
    auto h = p.HeartPath({0.5f, 0.5f}, 0.88f);
    p.ShapeGradient(h, Hex(0xff6f93), Hex(0xe8305c), kOutline, 0.06f);
    p.Fill(p.EllipsePath({0.32f, 0.34f}, 0.08f, 0.11f), Hex(0xffffff, 0.55f));
}

void HitSpark(ArtPainter& p) {
    auto outer = p.StarPath({0.5f, 0.5f}, 0.5f, 0.2f, 8, 10);
    p.Shape(outer, Hex(0xffb43a), Hex(0xd9531e), 0.04f);
    // Eight points are 45 degrees apart, and the two stars are turned by 10 and 32 degrees. The
    // inner tips therefore fall almost midway between the outer ones and show through the notches.
    auto inner = p.StarPath({0.5f, 0.5f}, 0.34f, 0.14f, 8, 32);
    p.Fill(inner, Hex(0xfff07a));
    p.Circle({0.5f, 0.5f}, 0.12f, Hex(0xffffff));
}

void Star(ArtPainter& p) {
    // The centre is below the middle because a five-pointed star reaches less far down than up:
    // its tip is at 0.06 and its lower points near 0.93, so the margins come out about equal.
    auto s = p.StarPath({0.5f, 0.54f}, 0.48f, 0.22f, 5);
    p.ShapeGradient(s, kGoldLight, kGoldDark, kOutline, 0.06f);
    auto shine = p.StarPath({0.5f, 0.54f}, 0.26f, 0.12f, 5);
    p.Fill(shine, Hex(0xffffff, 0.35f));
}

void DustPuff(ArtPainter& p) {
    p.Circle({0.32f, 0.58f}, 0.24f, Hex(0xcdbfa8), Hex(0x8a7b66), 0.03f);
    p.Circle({0.66f, 0.6f}, 0.22f, Hex(0xcdbfa8), Hex(0x8a7b66), 0.03f);
    // The lighter puff comes last and hides the outlines where the two lower ones meet.
    p.Circle({0.5f, 0.4f}, 0.28f, Hex(0xe3d8c4), Hex(0x8a7b66), 0.03f);
    p.Circle({0.42f, 0.34f}, 0.1f, Hex(0xffffff, 0.45f));
}

void Glow(ArtPainter& p) {
    for (int i = 0; i < 12; ++i) {
        float a0 = 30.0f * static_cast<float>(i);
        // Twelve rays, one every 30 degrees and 12 degrees wide, leave gaps of 18 degrees. The
        // discs that follow overlap most at the centre, so the glow fades outwards.
        p.Arc({0.5f, 0.5f}, 0.08f, 0.5f, a0, a0 + 12, Hex(0xfff3a0, 0.22f));
    }
    for (int i = 8; i >= 1; --i) p.Circle({0.5f, 0.5f}, 0.05f * static_cast<float>(i), Hex(0xfff6c0, 0.08f));
}

// --- occupant kinds

void Eye(ArtPainter& p, Vec2 c, float r) {
    p.Circle(c, r, kWhite, kOutline, r * 0.25f);
    p.Circle({c.x + p.Mx(r * 0.2f), c.y + p.My(r * 0.1f)}, r * 0.5f, kOutline);
    p.Circle({c.x + p.Mx(r * 0.35f), c.y - p.My(r * 0.1f)}, r * 0.17f, kWhite);
}

void ObjMonster(ArtPainter& p) {
    Vec2 hornL[3] = {{0.22f, 0.35f}, {0.18f, 0.06f}, {0.38f, 0.26f}};
    Vec2 hornR[3] = {{0.78f, 0.35f}, {0.82f, 0.06f}, {0.62f, 0.26f}};
    // The horns go before the body, which covers their bases.
    p.Shape(hornL, Hex(0xfff1d0), kOutline, 0.04f);
    p.Shape(hornR, Hex(0xfff1d0), kOutline, 0.04f);
    auto body = p.RoundRectPath(0.12f, 0.2f, 0.76f, 0.72f, 0.32f);
    p.ShapeGradient(body, Hex(0x8be05a), Hex(0x45a83a), kOutline, 0.05f);
    Eye(p, {0.37f, 0.48f}, 0.11f);
    Eye(p, {0.63f, 0.48f}, 0.11f);
    Vec2 mouth[4] = {{0.32f, 0.68f}, {0.68f, 0.68f}, {0.6f, 0.8f}, {0.4f, 0.8f}};
    p.Shape(mouth, Hex(0x7a1f2b), kOutline, 0.03f);
    Vec2 t1[3] = {{0.36f, 0.68f}, {0.42f, 0.68f}, {0.39f, 0.74f}};
    Vec2 t2[3] = {{0.58f, 0.68f}, {0.64f, 0.68f}, {0.61f, 0.74f}};
    p.Fill(t1, kWhite);
    p.Fill(t2, kWhite);
}

void ObjTrap(ArtPainter& p) {
    for (int i = 0; i < 4; ++i) {
        // Each spike is 0.18 wide, equal to the step, so neighbours share a base corner. The plate
        // drawn afterwards starts at 0.74 and hides the bases at 0.78.
        float x = 0.14f + 0.18f * static_cast<float>(i);
        Vec2 s[3] = {{x, 0.78f}, {x + 0.09f, 0.18f}, {x + 0.18f, 0.78f}};
        p.ShapeGradient(s, Hex(0xe8ebf5), Hex(0x8b90a6), kOutline, 0.04f);
    }
    p.RoundRect(0.06f, 0.74f, 0.88f, 0.16f, 0.05f, kStoneDark, kOutline, 0.05f);
    p.Fill(p.EllipsePath({0.41f, 0.3f}, 0.02f, 0.05f), Hex(0xd8243c));
}

void ObjDivide(ArtPainter& p) {
    // The two radii are close together, so the fourteen points become short saw teeth. The bar and
    // two dots on the red disc form a division sign.
    auto blade = p.StarPath({0.5f, 0.5f}, 0.47f, 0.38f, 14);
    p.ShapeGradient(blade, Hex(0xe6e9f2), Hex(0x9aa0b5), kOutline, 0.04f);
    p.Circle({0.5f, 0.5f}, 0.28f, Hex(0xd8243c), kOutline, 0.04f);
    p.RoundRect(0.36f, 0.47f, 0.28f, 0.06f, 0.03f, kWhite);
    p.Circle({0.5f, 0.38f}, 0.045f, kWhite);
    p.Circle({0.5f, 0.62f}, 0.045f, kWhite);
}

// tip and end must differ, as the direction is divided by their distance. Blade, guard, grip and
// pommel are placed from that direction, so moving the two points turns and stretches the sword as
// a whole.
void Sword(ArtPainter& p, Vec2 tip, Vec2 end, Color blade, Color hilt) {
    Vec2 d = (end - tip);
    float len = d.Length();
    Vec2 u = d / len;
    Vec2 n{-u.y, u.x};
    // t is a share of the length from the tip, but s is a sideways distance in box units: a longer
    // sword doesn't get wider. The blade ends at t = 0.68, where the guard begins, and the grip
    // follows from 0.74.
    auto at = [&](float t, float s) { return tip + u * (t * len) + n * s; };
    Vec2 b[5] = {at(0, 0), at(0.1f, 0.07f), at(0.68f, 0.07f), at(0.68f, -0.07f), at(0.1f, -0.07f)};
    p.ShapeGradient(b, Color::Lerp(blade, kWhite, 0.5f), blade, kOutline, 0.04f);
    p.Line(at(0.1f, 0), at(0.66f, 0), 0.02f, Hex(0xffffff, 0.6f));
    Vec2 guard[4] = {at(0.68f, 0.18f), at(0.74f, 0.18f), at(0.74f, -0.18f), at(0.68f, -0.18f)};
    p.Shape(guard, kGold, kOutline, 0.035f);
    Vec2 grip[4] = {at(0.74f, 0.045f), at(0.93f, 0.045f), at(0.93f, -0.045f), at(0.74f, -0.045f)};
    p.Shape(grip, hilt, kOutline, 0.035f);
    p.Circle(at(0.96f, 0), 0.06f, kGold, kOutline, 0.03f);
}

void ObjWeapon(ArtPainter& p) { Sword(p, {0.85f, 0.12f}, {0.15f, 0.88f}, Hex(0xb9c3d9), kRedDark); }

void ObjHostage(ArtPainter& p) {
    p.Circle({0.5f, 0.5f}, 0.45f, Hex(0xffe3ef), kOutline, 0.05f);
    auto h = p.HeartPath({0.5f, 0.52f}, 0.58f);
    p.ShapeGradient(h, Hex(0xff6f93), Hex(0xe8305c), kOutline, 0.045f);
    p.Fill(p.EllipsePath({0.39f, 0.42f}, 0.05f, 0.07f), Hex(0xffffff, 0.6f));
}

// Draws the chest into a square part of the box with corner o and side s; radii and outlines are
// multiplied by s as well, so a small chest keeps its look. The body overlaps the lid from 0.48 to
// 0.52, and bands and lock go over that joint.
void Chest(ArtPainter& p, Vec2 o, float s) {
    auto X = [&](float x) { return o.x + x * s; };
    auto Y = [&](float y) { return o.y + y * s; };
    auto lid = p.RoundRectPath(X(0.08f), Y(0.18f), 0.84f * s, 0.34f * s, 0.16f * s);
    p.ShapeGradient(lid, kWood, kWoodDark, kOutline, 0.045f * s);
    p.RoundRect(X(0.08f), Y(0.48f), 0.84f * s, 0.4f * s, 0.05f * s, kWood, kOutline, 0.045f * s);
    for (float x : {0.2f, 0.72f}) {
        p.RoundRect(X(x), Y(0.18f), 0.08f * s, 0.7f * s, 0.02f * s, kGold, kOutline, 0.03f * s);
    }
    p.RoundRect(X(0.42f), Y(0.42f), 0.16f * s, 0.2f * s, 0.04f * s, kGold, kOutline, 0.035f * s);
    p.Circle({X(0.5f), Y(0.51f)}, 0.03f * s, kOutline);
}

void ObjTreasure(ArtPainter& p) { Chest(p, {0, 0}, 1); }

void Key(ArtPainter& p, Vec2 c, float s, float rotDeg) {
    float a = rotDeg * engine::kDeg2Rad;
    Vec2 u{std::cos(a), std::sin(a)};
    Vec2 n{-u.y, u.x};
    // Turns and scales in m before converting to box units, so the key keeps its right angles in
    // any box. t runs along the shaft and q across it. For ObjKey the shaft's end, at(0.85, 0), is
    // near (0.93, 0.22) in a square box: up and to the right.
    auto at = [&](float t, float q) { return Vec2{c.x + p.Mx((u.x * t + n.x * q) * s), c.y + p.My((u.y * t + n.y * q) * s)}; };
    Vec2 shaft[4] = {at(-0.1f, 0.07f), at(0.85f, 0.07f), at(0.85f, -0.07f), at(-0.1f, -0.07f)};
    p.Shape(shaft, kGold, kOutline, 0.05f * s);
    Vec2 bit1[4] = {at(0.55f, 0.07f), at(0.67f, 0.07f), at(0.67f, 0.3f), at(0.55f, 0.3f)};
    Vec2 bit2[4] = {at(0.72f, 0.07f), at(0.84f, 0.07f), at(0.84f, 0.24f), at(0.72f, 0.24f)};
    p.Shape(bit1, kGold, kOutline, 0.05f * s);
    p.Shape(bit2, kGold, kOutline, 0.05f * s);
    Vec2 bow = at(-0.32f, 0);
    // Drawn after the shaft, whose inner end at -0.1 lies under the bow: the bow reaches from
    // -0.58 to -0.06.
    p.Circle(bow, 0.26f * s, kGold, kOutline, 0.05f * s);
    p.Circle(bow, 0.1f * s, Hex(0xfff6dc), kOutline, 0.04f * s);
}

void ObjKey(ArtPainter& p) { Key(p, {0.5f, 0.52f}, 0.62f, -35); }

// --- tower row icons: small towers (1 x 1.3) and big castles (1.3 x 1.3)

void SmallTower(ArtPainter& p, int state) {
    // state: 0 passed (broken, grey), 1 standing (hero's blue, glowing), 2 waiting (red roof)
    Color body = state == 0 ? Hex(0x8d899b) : kStone;
    Color roof = state == 0 ? Hex(0x77737f) : state == 1 ? kBlue : kRed;
    // The glow is painted before the tower so that it shows around it as a halo.
    if (state == 1) p.Circle({0.5f, 0.55f}, 0.5f, Hex(0xfff27a, 0.45f));
    if (state != 0) {
        Vec2 r[3] = {{0.12f, 0.4f}, {0.5f, 0.06f}, {0.88f, 0.4f}};
        p.Shape(r, roof, kOutline, 0.06f);
    }
    std::vector<Vec2> b = {{0.22f, 0.4f}, {0.78f, 0.4f}, {0.78f, 0.95f}, {0.22f, 0.95f}};
    // A passed tower swaps its flat top for a jagged one, and since the roof was skipped above,
    // the broken edge is visible.
    if (state == 0) b = {{0.22f, 0.52f}, {0.36f, 0.44f}, {0.48f, 0.56f}, {0.62f, 0.46f}, {0.78f, 0.58f}, {0.78f, 0.95f}, {0.22f, 0.95f}};
    p.Shape(b, body, kOutline, 0.06f);
    p.RoundRect(0.4f, 0.68f, 0.2f, 0.27f, 0.1f, state == 0 ? Hex(0x55525e) : kRoomDark);
    if (state == 1) {
        // Pole and flag rise to -0.02, slightly above the box, so the icon needs a little room
        // over it.
        p.Line({0.5f, 0.08f}, {0.5f, -0.02f}, 0.04f, kOutline);
        Vec2 f[3] = {{0.52f, -0.02f}, {0.72f, 0.02f}, {0.52f, 0.07f}};
        p.Shape(f, kGold, kOutline, 0.03f);
    }
}

void BigTower(ArtPainter& p, int state) {
    // state: 0 passed (ruined), 1 standing (hero's castle), 2 waiting (the boss's castle)
    Color body = state == 0 ? Hex(0x8d899b) : state == 2 ? Hex(0x7d6a9a) : Hex(0xa9bde0);
    Color roof = state == 0 ? Hex(0x77737f) : state == 2 ? Hex(0x4a2c6e) : kBlue;
    if (state == 1) p.Circle({0.5f, 0.55f}, 0.5f, Hex(0xfff27a, 0.45f));
    // x is the left side of each flank tower. The roof is centred on x + 0.14, half the tower's
    // width of 0.28, and juts out 0.03 on each side. The keep drawn next covers the inner edges.
    for (float x : {0.06f, 0.66f}) {
        if (state != 0) {
            Vec2 r[3] = {{x - 0.03f, 0.36f}, {x + 0.14f, 0.08f}, {x + 0.31f, 0.36f}};
            p.Shape(r, roof, kOutline, 0.05f);
        }
        p.RoundRect(x, 0.36f, 0.28f, 0.6f, 0.02f, body, kOutline, 0.05f);
    }
    std::vector<Vec2> keep = {{0.3f, 0.44f}, {0.7f, 0.44f}, {0.7f, 0.96f}, {0.3f, 0.96f}};
    // The ruin's jagged top lies lower than the intact one, and the battlements are left out for
    // it.
    if (state == 0) keep = {{0.3f, 0.6f}, {0.42f, 0.52f}, {0.55f, 0.64f}, {0.7f, 0.55f}, {0.7f, 0.96f}, {0.3f, 0.96f}};
    p.Shape(keep, body, kOutline, 0.05f);
    if (state != 0)
        for (int i = 0; i < 4; ++i) p.RoundRect(0.3f + 0.1f * static_cast<float>(i), 0.38f, 0.07f, 0.08f, 0.01f, body, kOutline, 0.035f);
    p.RoundRect(0.41f, 0.7f, 0.18f, 0.26f, 0.09f, kRoomDark, kOutline, 0.03f);
    if (state == 2) {
        // Horns over the gate: this is where the boss waits.
        Vec2 h1[3] = {{0.38f, 0.62f}, {0.3f, 0.5f}, {0.44f, 0.58f}};
        Vec2 h2[3] = {{0.62f, 0.62f}, {0.7f, 0.5f}, {0.56f, 0.58f}};
        p.Shape(h1, Hex(0xfff1d0), kOutline, 0.025f);
        p.Shape(h2, Hex(0xfff1d0), kOutline, 0.025f);
        p.Circle({0.5f, 0.62f}, 0.06f, kRed, kOutline, 0.025f);
    }
    if (state == 1) {
        // The pole stands at 0.06 + 0.14 = 0.2, on the peak of the left tower, so it has to move
        // with that tower.
        p.Line({0.2f, 0.1f}, {0.2f, -0.04f}, 0.035f, kOutline);
        Vec2 f[3] = {{0.22f, -0.04f}, {0.38f, 0.0f}, {0.22f, 0.05f}};
        p.Shape(f, kGold, kOutline, 0.025f);
    }
}
}  // namespace

// Appends to out and leaves its earlier entries alone. The pair in an entry gives width and height
// proportions, which the drawings count on: Cloud's puffs are round at 2:1, for example. Changing
// a pair means checking the drawing's coordinates.
void ArtTables::AddWorld(std::vector<ArtEntry>& out) {
    using namespace ArtNames;
    out.push_back({kSky, {9, 16}, Sky});
    out.push_back({kCloud, {2, 1}, CloudDrawing});
    out.push_back({kHills, {4, 1}, Hills});
    out.push_back({kGround, {4, 1}, Ground});
    out.push_back({kFloor, {1.2f, 1}, Floor});
    out.push_back({kFloorHero, {1.2f, 1}, FloorHero});
    out.push_back({kFloorBase, {1.2f, 0.35f}, FloorBase});
    out.push_back({kRoof, {1.3f, 1}, Roof});
    out.push_back({kRoofHero, {1.3f, 1}, RoofHero});
    // Lambdas fix the extra argument, as a table entry's function takes the painter alone. The
    // indices have to stay within BreakPiece's four shapes.
    out.push_back({kFloorBreak0, {1, 1}, [](ArtPainter& p) { BreakPiece(p, 0); }});
    out.push_back({kFloorBreak1, {1, 1}, [](ArtPainter& p) { BreakPiece(p, 1); }});
    out.push_back({kFloorBreak2, {1, 1}, [](ArtPainter& p) { BreakPiece(p, 2); }});
    out.push_back({kFloorBreak3, {1, 1}, [](ArtPainter& p) { BreakPiece(p, 3); }});
    out.push_back({kHighlight, {1.2f, 1}, Highlight});
    out.push_back({kHighlight2, {1.2f, 1}, Highlight2});
    out.push_back({kLockDoor, {1.2f, 1}, [](ArtPainter& p) { Door(p, false); }});
    out.push_back({kLockDoorBroken, {1.2f, 1}, [](ArtPainter& p) { Door(p, true); }});
    out.push_back({kCoin, {1, 1}, Coin});
    out.push_back({kHeart, {1, 1}, Heart});
    out.push_back({kHitSpark, {1, 1}, HitSpark});
    out.push_back({kStar, {1, 1}, Star});
    out.push_back({kDustPuff, {1, 1}, DustPuff});
    out.push_back({kGlow, {1, 1}, Glow});
    out.push_back({kObjMonster, {1, 1}, ObjMonster});
    out.push_back({kObjTrap, {1, 1}, ObjTrap});
    out.push_back({kObjDivide, {1, 1}, ObjDivide});
    out.push_back({kObjWeapon, {1, 1}, ObjWeapon});
    out.push_back({kObjHostage, {1, 1}, ObjHostage});
    out.push_back({kObjTreasure, {1, 1}, ObjTreasure});
    out.push_back({kObjKey, {1, 1}, ObjKey});
    // The numbers are the states: 0 passed, 1 standing, 2 waiting. They must agree with the names,
    // as nothing else links the two.
    out.push_back({kTowerIconSmallPassed, {1, 1.3f}, [](ArtPainter& p) { SmallTower(p, 0); }});
    out.push_back({kTowerIconSmallStanding, {1, 1.3f}, [](ArtPainter& p) { SmallTower(p, 1); }});
    out.push_back({kTowerIconSmallWaiting, {1, 1.3f}, [](ArtPainter& p) { SmallTower(p, 2); }});
    out.push_back({kTowerIconBigPassed, {1.3f, 1.3f}, [](ArtPainter& p) { BigTower(p, 0); }});
    out.push_back({kTowerIconBigStanding, {1.3f, 1.3f}, [](ArtPainter& p) { BigTower(p, 1); }});
    out.push_back({kTowerIconBigWaiting, {1.3f, 1.3f}, [](ArtPainter& p) { BigTower(p, 2); }});
}
