// Drawings of the interface: buttons, panels, bars, switches, icons and the lucky wheel.
#include <cmath>
#include <string>

#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"

using engine::Color;
using engine::Vec2;
using namespace ArtColors;

namespace {
Color Hex(uint32_t v, float a = 1) { return Color::Hex(v, a); }

// A chunky button: drop shadow, a darker lip at the bottom, a lighter face with a gloss band.
void Button(ArtPainter& p, Color face, Color lip) {
    const float r = 0.32f, lw = 0.07f;
    // The shadow starts lower by its own offset and the lip ends higher by it, so the shadow shows
    // only underneath. The face stops a further lipH short, and that uncovered strip gives the
    // button its thickness.
    const float lipH = p.My(0.12f), shadow = p.My(0.08f);
    p.RoundRect(0.01f, 0.01f + shadow, 0.98f, 0.98f - shadow, r, kShadow);
    p.RoundRect(0.01f, 0.01f, 0.98f, 0.98f - shadow, r, lip, kOutline, lw);
    auto facePath = p.RoundRectPath(0.01f, 0.01f, 0.98f, 0.98f - shadow - lipH, r);
    p.FillGradient(facePath, Color::Lerp(face, kWhite, 0.25f), face);
    // The face shares its top and sides with the lip and has painted over part of the lip's
    // outline there, so the outline is drawn again.
    p.Stroke(facePath, lw, kOutline);
    float gx = p.Mx(0.14f), gy = p.My(0.12f);
    p.RoundRect(0.01f + gx, 0.01f + gy, 0.98f - 2 * gx, (0.98f - shadow - lipH) * 0.32f, 0.14f, Hex(0xffffff, 0.3f));
}

void RoundButton(ArtPainter& p) {
    p.Circle({0.5f, 0.54f}, 0.46f, kShadow);
    p.Circle({0.5f, 0.5f}, 0.46f, kGoldDark, kOutline, 0.06f);
    // Face and rim touch at the top, 0.46 - 0.42 = 0.5 - 0.46 = 0.04, but the face ends at 0.88
    // and the rim at 0.96. The 0.08 between them is the visible lip; moving one circle changes its
    // depth.
    auto face = p.CirclePath({0.5f, 0.46f}, 0.42f);
    p.FillGradient(face, kGoldLight, kGold);
    p.Stroke(face, 0.05f, kOutline);
    p.Fill(p.EllipsePath({0.5f, 0.26f}, 0.24f, 0.1f), Hex(0xffffff, 0.35f));
}

void Panel(ArtPainter& p) {
    float s = p.My(0.03f);
    p.RoundRect(0.0f, s, 1.0f, 1.0f - s, 0.08f, kShadow);
    p.RoundRect(0.0f, 0.0f, 1.0f, 1.0f - s, 0.08f, Hex(0xf6c66b), kOutline, 0.018f);
    float ix = p.Mx(0.03f), iy = p.My(0.03f);
    // The height loses s as well as the two margins, because the frame itself stops s above the
    // bottom. Without that the lower margin would be thinner than the upper one.
    p.RoundRectGradient(ix, iy, 1.0f - 2 * ix, 1.0f - s - 2 * iy, 0.06f, Hex(0xfff8e8), kCream, Hex(0xd9a14a), 0.01f);
}

void PanelHeader(ArtPainter& p) {
    // The tails go down first, so that the band, which starts at 0.08, covers their inner ends at
    // 0.16. The point at x 0.06 cuts the notch. The right tail is the left one mirrored (x becomes
    // 1 - x), so a change to one belongs in the other.
    Vec2 tailL[5] = {{0.0f, 0.3f}, {0.16f, 0.3f}, {0.16f, 0.95f}, {0.0f, 0.95f}, {0.06f, 0.62f}};
    Vec2 tailR[5] = {{1.0f, 0.3f}, {0.94f, 0.62f}, {1.0f, 0.95f}, {0.84f, 0.95f}, {0.84f, 0.3f}};
    p.Shape(tailL, kRedDark, kOutline, 0.05f);
    p.Shape(tailR, kRedDark, kOutline, 0.05f);
    auto band = p.RoundRectPath(0.08f, 0.05f, 0.84f, 0.75f, 0.12f);
    p.ShapeGradient(band, Hex(0xff6a4d), kRed, kOutline, 0.06f);
    p.RoundRect(0.12f, 0.12f, 0.76f, 0.18f, 0.08f, Hex(0xffffff, 0.25f));
}

void PanelDark(ArtPainter& p) { p.RoundRect(0, 0, 1, 1, 0.25f, Hex(0x1a1028, 0.55f)); }
// The veil behind every pop-up panel, opaque: through any lighter veil the menu's big bold
// labels (PLAY, the gold counter beside a ribbon) still read as ghosts, even at 0.99, where they
// stand 3 levels out of 255 from the veil. The level is cleared as the win and lose screens
// open, so only the sky's tint was ever behind those; the veil keeps their navy.
constexpr Color kVeil = Color::Hex(0x26354f);
void Dim(ArtPainter& p) {
    Vec2 all[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Square corners and no outline, so that the veil covers its box right up to the edges.
    p.Fill(all, kVeil);
}

void Card(ArtPainter& p, Color face, Color rim, bool check) {
    // Built up like Panel: a shadow lower by s, a rim, and a face inset within it. The caller's
    // two colours and the tick are all that tell one kind of card from another.
    float s = p.My(0.025f);
    p.RoundRect(0.0f, s, 1.0f, 1.0f - s, 0.12f, kShadow);
    p.RoundRect(0.0f, 0.0f, 1.0f, 1.0f - s, 0.12f, rim, kOutline, 0.035f);
    float ix = p.Mx(0.05f), iy = p.My(0.05f);
    p.RoundRectGradient(ix, iy, 1.0f - 2 * ix, 1.0f - s - 2 * iy, 0.09f, Color::Lerp(face, kWhite, 0.35f), face);
    if (check) {
        p.Circle({0.84f, 0.14f}, 0.11f, kGreen, kOutline, 0.03f);
        Vec2 tick[3] = {{0.79f, 0.14f}, {0.83f, 0.18f}, {0.9f, 0.1f}};
        // The final false leaves the line open; a closed path would turn the tick into a triangle.
        p.Stroke(tick, 0.04f, kWhite, false);
    }
}

void Tab(ArtPainter& p, bool on) {
    // Both states use the same geometry and differ in colour alone, so nothing shifts when one
    // picture replaces the other. The lip ends at 0.98 and the face at 0.83, which leaves 0.15 of
    // the height as the visible edge.
    Color face = on ? kOrange : Hex(0x8b86a6), lip = on ? Hex(0xd96b14) : Hex(0x625d7d);
    p.RoundRect(0.02f, 0.05f, 0.96f, 0.93f, 0.3f, lip, kOutline, 0.07f);
    auto f = p.RoundRectPath(0.02f, 0.05f, 0.96f, 0.78f, 0.3f);
    p.FillGradient(f, Color::Lerp(face, kWhite, 0.25f), face);
    p.Stroke(f, 0.07f, kOutline);
}

void Dot(ArtPainter& p, bool on) {
    // The lit dot is larger as well as brighter, 0.42 against 0.36, and it alone has an outline.
    if (on) p.Circle({0.5f, 0.5f}, 0.42f, kWhite, kOutline, 0.12f);
    else p.Circle({0.5f, 0.5f}, 0.36f, Hex(0x2a1f38, 0.45f));
}

void GoldCounter(ArtPainter& p) {
    p.RoundRect(0.1f, 0.12f, 0.88f, 0.76f, 0.38f, Hex(0x1a1028, 0.55f), Hex(0x000000, 0.35f), 0.04f);
    float cx = p.Mx(0.5f);
    p.Circle({cx, 0.5f}, 0.46f, kGoldDark, kOutline, 0.06f);
    p.Circle({cx, 0.46f}, 0.42f, kGold);
    // Two discs of different size make a groove lit from one side: both end at 0.75 at the bottom,
    // while at the top the dark one starts at 0.19 and the gold one at 0.23, leaving a crescent
    // 0.04 deep.
    p.Circle({cx, 0.47f}, 0.28f, kGoldDark);
    p.Circle({cx, 0.49f}, 0.26f, kGold);
    p.RoundRect(cx - p.Mx(0.06f), 0.3f, p.Mx(0.12f), 0.36f, 0.05f, kGoldDark);
    // The gold face reaches the very top of the coin and has covered the rim's outline there, so
    // the outline is repeated last.
    p.Stroke(p.CirclePath({cx, 0.5f}, 0.46f), 0.06f, kOutline);
}

void BarFrame(ArtPainter& p) {
    // A radius of half the height makes the ends semicircles: 0.5 for the frame, 0.38 for the
    // trough that is 0.76 high. A changed height needs its radius changed with it.
    p.RoundRect(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, Hex(0x2a1f38, 0.85f), kOutline, 0.12f);
    p.RoundRect(p.Mx(0.12f), 0.12f, 1.0f - 2 * p.Mx(0.12f), 0.76f, 0.38f, Hex(0x000000, 0.35f));
}

void BarFill(ArtPainter& p) {
    auto f = p.RoundRectPath(0, 0, 1, 1, 0.5f);
    p.FillGradient(f, Hex(0x9cf06a), kGreenDark);
    p.RoundRect(p.Mx(0.15f), 0.12f, 1.0f - 2 * p.Mx(0.15f), 0.25f, 0.12f, Hex(0xffffff, 0.4f));
}

void Toggle(ArtPainter& p, bool on) {
    p.RoundRect(0.02f, 0.06f, 0.96f, 0.88f, 0.44f, on ? kGreen : Hex(0x9c98ad), kOutline, 0.08f);
    p.RoundRect(0.08f, 0.14f, 0.84f, 0.25f, 0.12f, Hex(0xffffff, 0.25f));
    // The knob stands equally far from either end: at the right when on, at the left when off.
    float kx = on ? 1.0f - p.Mx(0.5f) : p.Mx(0.5f);
    p.Circle({kx, 0.53f}, 0.38f, kShadow);
    p.Circle({kx, 0.5f}, 0.36f, kWhite, kOutline, 0.07f);
}

void MultiplierBar(ArtPainter& p) {
    // The win screen's sweep runs from -450 to 450; the multiplier by distance from the centre.
    struct Seg { float from, to; int k; Color c; };
    // The segments join without gaps, mirror each other around 0 and add up to 900; the higher the
    // multiplier, the narrower its segment. A limit that moves has to move in both neighbours and
    // in the mirrored pair, or the dark base shows through.
    const Seg segs[] = {{-450, -285, 2, kBlue},   {-285, -150, 3, kGreen}, {-150, -45, 4, kOrange},
                        {-45, 45, 5, kRed},       {45, 150, 4, kOrange},   {150, 285, 3, kGreen},
                        {285, 450, 2, kBlue}};
    p.RoundRect(0.0f, 0.05f, 1.0f, 0.9f, 0.3f, kOutline);
    for (const Seg& s : segs) {
        // Maps the sweep to shares of the bar's width: the middle segment, -45 to 45, lands on
        // 0.45 to 0.55.
        float x0 = (s.from + 450) / 900.0f, x1 = (s.to + 450) / 900.0f;
        float inset = p.Mx(0.1f);
        // Only the two outer segments are pulled in, so that their square corners stay within the
        // rounded base. Comparing floats exactly works here because the table holds these very
        // whole numbers; a new outer limit must be changed here too.
        float a = s.from == -450 ? x0 + inset : x0, b = s.to == 450 ? x1 - inset : x1;
        Vec2 q[4] = {{a, 0.15f}, {b, 0.15f}, {b, 0.85f}, {a, 0.85f}};
        p.FillGradient(q, Color::Lerp(s.c, kWhite, 0.3f), s.c);
        // Each divider stands on its segment's left edge and is drawn after both fills that meet
        // there, so neither covers it. The first segment has none, which makes six lines for seven
        // segments.
        if (s.from != -450) p.Line({x0, 0.15f}, {x0, 0.85f}, 0.05f, kOutline);
        // The middle segments are narrow: their multipliers must not run into each other.
        p.Text("x" + std::to_string(s.k), {(x0 + x1) / 2, 0.5f}, 0.42f, kWhite, kOutline, 0.09f, (b - a) * 0.86f);
    }
}

void MultiplierArrow(ArtPainter& p) {
    // The shaft runs down from the top to 0.5, where the head widens and narrows to the tip at
    // 0.95, so the arrow points down.
    Vec2 a[7] = {{0.3f, 0.05f}, {0.7f, 0.05f}, {0.7f, 0.5f}, {0.92f, 0.5f}, {0.5f, 0.95f}, {0.08f, 0.5f}, {0.3f, 0.5f}};
    p.ShapeGradient(a, kWhite, Hex(0xd9d4ea), kOutline, 0.08f);
}

void TitleLogo(ArtPainter& p) {
    p.RoundRect(0.04f, 0.12f, 0.92f, 0.76f, 0.25f, kShadow);
    p.RoundRectGradient(0.04f, 0.08f, 0.92f, 0.76f, 0.25f, Hex(0x6a3fb5), Hex(0x3d2180), kOutline, 0.06f);
    // The text is centred on the plate, 0.08 + 0.76 / 2 = 0.46, and not on the box, since the
    // shadow takes up the room below.
    p.Text("QUILLMARCH", {0.5f, 0.46f}, 0.2f, kGold, kOutline, 0.06f);
    for (float x : {0.1f, 0.9f}) p.Fill(p.StarPath({x, 0.12f}, 0.12f, 0.05f, 5), kGoldLight);
}

// --- icons, 1 x 1

void IconGold(ArtPainter& p) {
    for (int i = 2; i >= 0; --i) {
        float y = 0.62f - 0.14f * static_cast<float>(i);
        p.Ellipse({0.5f, y + 0.06f}, 0.36f, 0.14f, kGoldDark, kOutline, 0.05f);
        p.Ellipse({0.5f, y}, 0.36f, 0.14f, kGold, kOutline, 0.05f);
    }
    p.Ellipse({0.5f, 0.34f}, 0.2f, 0.06f, kGoldDark);
}

void IconHeart(ArtPainter& p) {
    auto h = p.HeartPath({0.5f, 0.5f}, 0.9f);
    p.ShapeGradient(h, Hex(0xff6f93), Hex(0xe8305c), kOutline, 0.07f);
    p.Fill(p.EllipsePath({0.33f, 0.36f}, 0.07f, 0.1f), Hex(0xffffff, 0.55f));
}

void IconVideo(ArtPainter& p) {
    p.RoundRect(0.06f, 0.2f, 0.66f, 0.6f, 0.14f, kGreen, kOutline, 0.07f);
    // The narrow side of the lens begins at 0.72, exactly where the camera's body ends (0.06 +
    // 0.66).
    Vec2 lens[4] = {{0.72f, 0.42f}, {0.94f, 0.26f}, {0.94f, 0.74f}, {0.72f, 0.58f}};
    p.Shape(lens, kGreenDark, kOutline, 0.07f);
    Vec2 play[3] = {{0.3f, 0.34f}, {0.52f, 0.5f}, {0.3f, 0.66f}};
    p.Shape(play, kWhite, kOutline, 0.03f);
}

void IconGear(ArtPainter& p) {
    std::vector<Vec2> g;
    const int teeth = 8;
    // Four points make a tooth, two on the outer radius and two on the inner. Eight teeth give 32
    // points, 11.25 degrees apart, and the pattern repeats every 45 degrees.
    for (int i = 0; i < teeth * 4; ++i) {
        float a = (static_cast<float>(i) / (teeth * 4)) * 360.0f + 11.25f;
        float r = (i % 4 == 0 || i % 4 == 1) ? 0.46f : 0.34f;
        float rad = a * engine::kDeg2Rad;
        // Sine for x and minus cosine for y count the angle clockwise from the top, as the arcs in
        // these drawings do.
        g.push_back({0.5f + p.Mx(r) * std::sin(rad), 0.5f - p.My(r) * std::cos(rad)});
    }
    p.ShapeGradient(g, Hex(0xd7dbe8), Hex(0x8d93aa), kOutline, 0.06f);
    p.Circle({0.5f, 0.5f}, 0.14f, Hex(0x4a4660), kOutline, 0.05f);
}

void IconPlay(ArtPainter& p) {
    Vec2 t[3] = {{0.3f, 0.16f}, {0.86f, 0.5f}, {0.3f, 0.84f}};
    p.ShapeGradient(t, kWhite, Hex(0xdde4f0), kOutline, 0.08f);
}

void IconHome(ArtPainter& p) {
    Vec2 roof[3] = {{0.08f, 0.5f}, {0.5f, 0.1f}, {0.92f, 0.5f}};
    p.Shape(roof, kRed, kOutline, 0.07f);
    p.RoundRect(0.2f, 0.46f, 0.6f, 0.44f, 0.04f, kWhite, kOutline, 0.07f);
    p.RoundRect(0.42f, 0.62f, 0.16f, 0.28f, 0.04f, kWood, kOutline, 0.05f);
}

void IconRestart(ArtPainter& p) {
    // The ring leaves 80 degrees open at the top. The white arc is 4 degrees shorter at each end
    // and 0.04 narrower on each side, so the dark one beneath remains as its outline.
    p.Arc({0.5f, 0.52f}, 0.24f, 0.4f, 40, 320, kOutline);
    p.Arc({0.5f, 0.52f}, 0.28f, 0.36f, 44, 316, kWhite);
    float a = 40 * engine::kDeg2Rad;
    // The arrowhead is placed at the ring's 40 degree end, on radius 0.32, midway between the
    // white arc's 0.28 and 0.36. If the arc's start changes, this angle has to follow.
    Vec2 tip{0.5f + p.Mx(0.32f) * std::sin(a), 0.52f - p.My(0.32f) * std::cos(a)};
    Vec2 head[3] = {{tip.x - 0.2f, tip.y - 0.06f}, {tip.x + 0.06f, tip.y - 0.2f}, {tip.x + 0.08f, tip.y + 0.12f}};
    p.Shape(head, kWhite, kOutline, 0.05f);
}

void IconSkip(ArtPainter& p) {
    for (float x : {0.1f, 0.46f}) {
        // The second triangle begins at 0.46, where the tip of the first ends, so the two read as
        // one sign.
        Vec2 t[3] = {{x, 0.2f}, {x + 0.36f, 0.5f}, {x, 0.8f}};
        p.Shape(t, kWhite, kOutline, 0.07f);
    }
    p.RoundRect(0.8f, 0.2f, 0.1f, 0.6f, 0.03f, kWhite, kOutline, 0.06f);
}

void IconShop(ArtPainter& p) {
    // Angles run clockwise from the top, so -90 to 90 is the upper half of a ring. Its centre lies
    // on the bag's upper edge at 0.36, which makes the handle rise straight out of the bag.
    p.Arc({0.5f, 0.36f}, 0.14f, 0.22f, -90, 90, kOutline);
    Vec2 bag[4] = {{0.16f, 0.36f}, {0.84f, 0.36f}, {0.9f, 0.9f}, {0.1f, 0.9f}};
    p.ShapeGradient(bag, kOrange, Hex(0xe0701a), kOutline, 0.07f);
    p.Fill(p.StarPath({0.5f, 0.63f}, 0.16f, 0.07f, 5), kGoldLight);
}

void IconWheel(ArtPainter& p) {
    const Color cols[6] = {kRed, kGold, kBlue, kGreen, kPurple, kOrange};
    for (int k = 0; k < 6; ++k) p.Arc({0.5f, 0.52f}, 0.0f, 0.42f, 60.0f * static_cast<float>(k), 60.0f * static_cast<float>(k + 1), cols[k]);
    // The rim is drawn after the slices so that they do not cut into it. The pin comes last
    // because it reaches down to 0.18, over the disc's top edge at 0.1.
    p.Stroke(p.CirclePath({0.5f, 0.52f}, 0.42f), 0.07f, kOutline);
    p.Circle({0.5f, 0.52f}, 0.08f, kWhite, kOutline, 0.04f);
    Vec2 pin[3] = {{0.42f, 0.02f}, {0.58f, 0.02f}, {0.5f, 0.18f}};
    p.Shape(pin, kWhite, kOutline, 0.04f);
}

void IconChallenge(ArtPainter& p) {
    // A trophy cup.
    p.Arc({0.22f, 0.34f}, 0.08f, 0.15f, 180, 360, kOutline);
    // From 0 to 180 degrees is the right half of a ring, just as 180 to 360 above is the left, so
    // the two handles curve away from the cup.
    p.Arc({0.78f, 0.34f}, 0.08f, 0.15f, 0, 180, kOutline);
    auto cup = std::vector<Vec2>{{0.2f, 0.14f}, {0.8f, 0.14f}, {0.72f, 0.46f}, {0.56f, 0.58f}, {0.44f, 0.58f}, {0.28f, 0.46f}};
    p.ShapeGradient(cup, kGoldLight, kGoldDark, kOutline, 0.06f);
    p.RoundRect(0.44f, 0.56f, 0.12f, 0.16f, 0.02f, kGoldDark, kOutline, 0.05f);
    p.RoundRect(0.28f, 0.72f, 0.44f, 0.14f, 0.04f, kWood, kOutline, 0.06f);
    p.Fill(p.StarPath({0.5f, 0.32f}, 0.1f, 0.045f, 5), kWhite);
}

void IconLock(ArtPainter& p) {
    p.Arc({0.5f, 0.42f}, 0.14f, 0.24f, -90, 90, kOutline);
    // The lighter arc is thinner and 2 degrees shorter at each end, so the dark one frames it. The
    // body starts at 0.42, the height of the arcs' centre, and the shackle's ends meet it there.
    p.Arc({0.5f, 0.42f}, 0.16f, 0.22f, -88, 88, Hex(0xc9cbd6));
    p.RoundRect(0.2f, 0.42f, 0.6f, 0.46f, 0.1f, kGold, kOutline, 0.07f);
    p.Circle({0.5f, 0.6f}, 0.07f, kOutline);
    p.RoundRect(0.47f, 0.6f, 0.06f, 0.16f, 0.02f, kOutline);
}

void IconClose(ArtPainter& p) {
    p.Circle({0.5f, 0.5f}, 0.46f, kRed, kOutline, 0.07f);
    // Both dark bars go down before either white one. Finishing one bar at a time would lay the
    // second bar's dark edge across the white of the first where they cross.
    p.Line({0.32f, 0.32f}, {0.68f, 0.68f}, 0.2f, kOutline);
    p.Line({0.68f, 0.32f}, {0.32f, 0.68f}, 0.2f, kOutline);
    p.Line({0.32f, 0.32f}, {0.68f, 0.68f}, 0.11f, kWhite);
    p.Line({0.68f, 0.32f}, {0.32f, 0.68f}, 0.11f, kWhite);
}

void IconPunch(ArtPainter& p) {
    // A boxing glove.
    p.RoundRect(0.26f, 0.66f, 0.42f, 0.24f, 0.06f, kWhite, kOutline, 0.06f);
    // The glove reaches down to 0.72 and so overlaps the cuff, which starts at 0.66; the thumb is
    // painted over the glove.
    auto glove = p.RoundRectPath(0.16f, 0.12f, 0.66f, 0.6f, 0.26f);
    p.ShapeGradient(glove, Hex(0xff6a4d), kRedDark, kOutline, 0.07f);
    auto thumb = p.RoundRectPath(0.08f, 0.36f, 0.26f, 0.3f, 0.12f);
    p.ShapeGradient(thumb, Hex(0xff6a4d), kRedDark, kOutline, 0.06f);
    p.Fill(p.EllipsePath({0.5f, 0.26f}, 0.18f, 0.06f), Hex(0xffffff, 0.35f));
}

void IconHpX2(ArtPainter& p) {
    auto h = p.HeartPath({0.5f, 0.5f}, 0.92f);
    p.ShapeGradient(h, Hex(0xff6f93), Hex(0xe8305c), kOutline, 0.06f);
    // The label sits a little above the heart's centre, where the shape is wider than towards its
    // point.
    p.Text("x2", {0.5f, 0.45f}, 0.34f, kWhite, kOutline, 0.07f);
}

void IconMusic(ArtPainter& p) {
    Vec2 beam[4] = {{0.36f, 0.18f}, {0.82f, 0.08f}, {0.82f, 0.2f}, {0.36f, 0.3f}};
    p.Shape(beam, kWhite, kOutline, 0.05f);
    p.RoundRect(0.33f, 0.2f, 0.07f, 0.54f, 0.02f, kWhite, kOutline, 0.04f);
    p.RoundRect(0.75f, 0.12f, 0.07f, 0.52f, 0.02f, kWhite, kOutline, 0.04f);
    // The note heads are drawn after the stems and hide their lower ends, at 0.74 on the left and
    // 0.64 on the right. A head that is moved has to take its stem along.
    p.Ellipse({0.27f, 0.75f}, 0.14f, 0.1f, kWhite, kOutline, 0.05f);
    p.Ellipse({0.69f, 0.66f}, 0.14f, 0.1f, kWhite, kOutline, 0.05f);
}

void IconSound(ArtPainter& p) {
    Vec2 sp[6] = {{0.1f, 0.36f}, {0.3f, 0.36f}, {0.54f, 0.14f}, {0.54f, 0.86f}, {0.3f, 0.64f}, {0.1f, 0.64f}};
    p.Shape(sp, kWhite, kOutline, 0.06f);
    // Both waves are centred on 90 degrees, which is to the right, away from the speaker's wide
    // side.
    p.Arc({0.56f, 0.5f}, 0.14f, 0.2f, 45, 135, kWhite);
    p.Arc({0.56f, 0.5f}, 0.28f, 0.34f, 40, 140, kWhite);
}

void IconVibration(ArtPainter& p) {
    p.RoundRect(0.3f, 0.1f, 0.4f, 0.8f, 0.08f, Hex(0x4a4660), kOutline, 0.06f);
    p.RoundRect(0.35f, 0.18f, 0.3f, 0.58f, 0.03f, Hex(0x9fd7ff));
    // The sign mirrors one zigzag to both sides of the phone, starting at x 0.18 and 0.82.
    for (float s : {-1.0f, 1.0f}) {
        float x = 0.5f + s * 0.32f;
        Vec2 w[4] = {{x, 0.3f}, {x + s * 0.06f, 0.42f}, {x - s * 0.02f, 0.56f}, {x + s * 0.05f, 0.7f}};
        p.Stroke(w, 0.05f, kWhite, false);
    }
}

void IconStar(ArtPainter& p) {
    // A star with one point up reaches further up than down: 0.46 above its centre, but only about
    // 0.46 x cos 36° = 0.37 below. Centring it at 0.54 leaves nearly equal margins, 0.08 and 0.09.
    auto s = p.StarPath({0.5f, 0.54f}, 0.46f, 0.2f, 5);
    p.ShapeGradient(s, kGoldLight, kGoldDark, kOutline, 0.07f);
}

void IconMail(ArtPainter& p) {
    p.RoundRect(0.08f, 0.22f, 0.84f, 0.56f, 0.06f, kWhite, kOutline, 0.06f);
    Vec2 flap[3] = {{0.1f, 0.25f}, {0.5f, 0.56f}, {0.9f, 0.25f}};
    p.Stroke(flap, 0.05f, kOutline, false);
}

void IconCheck(ArtPainter& p) {
    p.Circle({0.5f, 0.5f}, 0.46f, kGreen, kOutline, 0.07f);
    Vec2 t[3] = {{0.28f, 0.52f}, {0.44f, 0.68f}, {0.74f, 0.34f}};
    // One path is stroked twice, the wide dark line first. The difference in width leaves an edge
    // of (0.2 - 0.11) / 2 = 0.045 on each side of the white.
    p.Stroke(t, 0.2f, kOutline, false);
    p.Stroke(t, 0.11f, kWhite, false);
}

// --- lucky wheel

void WheelDisc(ArtPainter& p) {
    // Slot k spans 60k .. 60k+60 degrees from the top; the pointer stands at the top.
    const Color cols[6] = {Hex(0xff5a5a), Hex(0xffc93c), Hex(0x4fa3ff), Hex(0x6fdc5a), Hex(0xb47cff), Hex(0xff9a3c)};
    const Vec2 c{0.5f, 0.5f};
    for (int k = 0; k < 6; ++k) {
        float a0 = 60.0f * static_cast<float>(k), a1 = a0 + 60.0f;
        p.Arc(c, 0.0f, 0.47f, a0, a1, cols[k]);
        // The outer part of the slot, from 0.3 outwards, is painted a second time in a lighter
        // tone of its own colour.
        p.Arc(c, 0.3f, 0.47f, a0, a1, Color::Lerp(cols[k], kWhite, 0.18f));
    }
    // The spokes need a loop of their own: drawn along with the slots, each would be partly
    // covered by a slot painted after it.
    for (int k = 0; k < 6; ++k) {
        float a = 60.0f * static_cast<float>(k) * engine::kDeg2Rad;
        p.Line(c, {c.x + p.Mx(0.47f) * std::sin(a), c.y - p.My(0.47f) * std::cos(a)}, 0.018f, kWhite);
    }
    p.Stroke(p.CirclePath(c, 0.47f), 0.025f, kOutline);
}

void WheelFrame(ArtPainter& p) {
    const Vec2 c{0.5f, 0.5f};
    // Only a ring is painted, so the middle stays open for the disc. The dark ring is 0.01 wider
    // on either side than the coloured one and so forms both of its edges.
    p.Arc(c, 0.43f, 0.5f, 0, 360, kOutline);
    p.Arc(c, 0.44f, 0.49f, 0, 360, Hex(0xd9452f));
    p.Arc(c, 0.475f, 0.49f, 0, 360, Hex(0xff7a5a));
    for (int i = 0; i < 12; ++i) {
        // The 15 degree offset keeps a bulb from standing at the very top, where the pointer is.
        // Radius 0.465 is the middle of the coloured ring, and an even number of bulbs lets the
        // two colours alternate all the way round.
        float a = (30.0f * static_cast<float>(i) + 15.0f) * engine::kDeg2Rad;
        Vec2 b{c.x + p.Mx(0.465f) * std::sin(a), c.y - p.My(0.465f) * std::cos(a)};
        p.Circle(b, 0.022f, i % 2 ? kGoldLight : kWhite, kOutline, 0.008f);
    }
}

void WheelHub(ArtPainter& p) {
    p.Circle({0.5f, 0.52f}, 0.46f, kShadow);
    p.Circle({0.5f, 0.5f}, 0.46f, kGold, kOutline, 0.08f);
    p.Circle({0.5f, 0.5f}, 0.3f, kGoldDark);
    p.Fill(p.StarPath({0.5f, 0.52f}, 0.26f, 0.12f, 5), kGoldLight);
}

void WheelPointer(ArtPainter& p) {
    auto body = std::vector<Vec2>{};
    for (int i = 0; i <= 20; ++i) {
        // From pi to 2 pi the sine is negative, so the points go from the left end (0.1, 0.32)
        // over the top (0.5, 0.04) to the right end (0.9, 0.32). The single point added afterwards
        // pulls the shape down to its tip.
        float a = engine::kPi * (1.0f + static_cast<float>(i) / 20.0f);
        body.push_back({0.5f + 0.4f * std::cos(a), 0.32f + 0.28f * std::sin(a)});
    }
    body.push_back({0.5f, 0.97f});
    p.ShapeGradient(body, Hex(0xff6a4d), kRedDark, kOutline, 0.07f);
    p.Circle({0.5f, 0.33f}, 0.12f, kWhite, kOutline, 0.04f);
}
}  // namespace

void ArtTables::AddInterface(std::vector<ArtEntry>& out) {
    using namespace ArtNames;
    // An entry joins a name, the box's proportions and the function that draws it. Positions in
    // the drawings are shares of that box, so new proportions shift or stretch what was tuned for
    // the old ones. Functions that take colours or a state are wrapped in lambdas that capture
    // nothing; the others are passed as they are.
    out.push_back({kButtonGreen, {3, 1}, [](ArtPainter& p) { Button(p, kGreen, kGreenDark); }});
    out.push_back({kButtonBlue, {3, 1}, [](ArtPainter& p) { Button(p, kBlue, kBlueDark); }});
    out.push_back({kButtonOrange, {3, 1}, [](ArtPainter& p) { Button(p, kOrange, Hex(0xd0601a)); }});
    out.push_back({kButtonRed, {3, 1}, [](ArtPainter& p) { Button(p, kRed, kRedDark); }});
    out.push_back({kButtonPurple, {3, 1}, [](ArtPainter& p) { Button(p, kPurple, Hex(0x6a36b0)); }});
    out.push_back({kButtonGrey, {3, 1}, [](ArtPainter& p) { Button(p, Hex(0xa9a6b8), Hex(0x6f6c80)); }});
    out.push_back({kButtonRound, {1, 1}, RoundButton});
    out.push_back({kPanel, {4, 5}, Panel});
    out.push_back({kPanelHeader, {4, 1}, PanelHeader});
    out.push_back({kPanelDark, {3, 1}, PanelDark});
    out.push_back({kDim, {9, 16}, Dim});
    out.push_back({kCardAvailable, {1, 1.2f}, [](ArtPainter& p) { Card(p, Hex(0xa9d4ff), Hex(0x4a7fd0), false); }});
    out.push_back({kCardTry, {1, 1.2f}, [](ArtPainter& p) { Card(p, Hex(0xffdf7a), Hex(0xe09a1a), false); }});
    // Of the three cards, this is the one that carries the tick.
    out.push_back({kCardEquipped, {1, 1.2f}, [](ArtPainter& p) { Card(p, Hex(0xa8ec8a), Hex(0x3f9f3a), true); }});
    out.push_back({kTabOn, {2, 1}, [](ArtPainter& p) { Tab(p, true); }});
    out.push_back({kTabOff, {2, 1}, [](ArtPainter& p) { Tab(p, false); }});
    out.push_back({kDotOn, {1, 1}, [](ArtPainter& p) { Dot(p, true); }});
    out.push_back({kDotOff, {1, 1}, [](ArtPainter& p) { Dot(p, false); }});
    out.push_back({kGoldCounter, {3, 1}, GoldCounter});
    out.push_back({kBarFrame, {6, 1}, BarFrame});
    out.push_back({kBarFill, {6, 1}, BarFill});
    // The two states of a switch, like those of the tabs and dots, keep the same proportions, so
    // that either fits the place of the other.
    out.push_back({kToggleOn, {2, 1}, [](ArtPainter& p) { Toggle(p, true); }});
    out.push_back({kToggleOff, {2, 1}, [](ArtPainter& p) { Toggle(p, false); }});
    out.push_back({kMultiplierBar, {5, 1}, MultiplierBar});
    out.push_back({kMultiplierArrow, {1, 1}, MultiplierArrow});
    out.push_back({kTitleLogo, {2, 1}, TitleLogo});
    out.push_back({kIconGold, {1, 1}, IconGold});
    out.push_back({kIconHeart, {1, 1}, IconHeart});
    out.push_back({kIconVideo, {1, 1}, IconVideo});
    out.push_back({kIconGear, {1, 1}, IconGear});
    out.push_back({kIconPlay, {1, 1}, IconPlay});
    out.push_back({kIconHome, {1, 1}, IconHome});
    out.push_back({kIconRestart, {1, 1}, IconRestart});
    out.push_back({kIconSkip, {1, 1}, IconSkip});
    out.push_back({kIconShop, {1, 1}, IconShop});
    out.push_back({kIconWheel, {1, 1}, IconWheel});
    out.push_back({kIconChallenge, {1, 1}, IconChallenge});
    out.push_back({kIconLock, {1, 1}, IconLock});
    out.push_back({kIconClose, {1, 1}, IconClose});
    out.push_back({kIconPunch, {1, 1}, IconPunch});
    out.push_back({kIconHpX2, {1, 1}, IconHpX2});
    out.push_back({kIconMusic, {1, 1}, IconMusic});
    out.push_back({kIconSound, {1, 1}, IconSound});
    out.push_back({kIconVibration, {1, 1}, IconVibration});
    out.push_back({kIconStar, {1, 1}, IconStar});
    out.push_back({kIconMail, {1, 1}, IconMail});
    out.push_back({kIconCheck, {1, 1}, IconCheck});
    out.push_back({kWheelDisc, {1, 1}, WheelDisc});
    out.push_back({kWheelFrame, {1, 1}, WheelFrame});
    out.push_back({kWheelHub, {1, 1}, WheelHub});
    out.push_back({kWheelPointer, {1, 1.3f}, WheelPointer});
}
