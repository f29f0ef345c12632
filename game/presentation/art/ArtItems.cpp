// Shop and wheel icons of the items: "gun_N", "axe_N", "none_N" (bare hands) and "head_N" (skins).
// Every index gets its own look from a small table of colours and shapes.
#include <cmath>

#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"

using engine::Color;
using engine::Vec2;
using namespace ArtColors;

namespace {
Color Hex(uint32_t v, float a = 1) { return Color::Hex(v, a); }

const Color kMetal[] = {Hex(0xb9c3d9), Hex(0x8f97ad), Hex(0xffd23f), Hex(0x7fd6ff), Hex(0xff7a7a), Hex(0xb88cff),
                        Hex(0x9be07a), Hex(0xffa64d)};
const Color kAccent[] = {kWoodDark, Hex(0x3a3f52), kRedDark, kBlueDark, Hex(0x2f7a2a), Hex(0x6a36b0),
                         Hex(0xb8860b), Hex(0x1f1a2a)};

Color Pick(const Color* table, int i) { return table[((i % 8) + 8) % 8]; }

// Rotates (x, y) about the box centre by deg.
Vec2 Rot(Vec2 q, float deg, float scale = 1) {
    float a = deg * engine::kDeg2Rad, c = std::cos(a), s = std::sin(a);
    Vec2 d = (q - Vec2{0.5f, 0.5f}) * scale;
    return {0.5f + d.x * c - d.y * s, 0.5f + d.x * s + d.y * c};
}

float g_scale = 1;  // the drawing's zoom about the centre (guns are drawn small, then grown)

void Poly(ArtPainter& p, std::initializer_list<Vec2> pts, float deg, Color top, Color bottom, float lw = 0.045f) {
    std::vector<Vec2> v;
    for (Vec2 q : pts) v.push_back(Rot(q, deg, g_scale));
    p.ShapeGradient(v, top, bottom, kOutline, lw);
}

void Gun(ArtPainter& p, int index) {
    struct Zoom {
        explicit Zoom(float z) { g_scale = z; }
        ~Zoom() { g_scale = 1; }
    } zoom(1.25f);
    const Color metal = Pick(kMetal, index), grip = Pick(kAccent, index / 2 + 1);
    const float barrel = 0.2f + 0.05f * static_cast<float>(index % 4);  // longer guns for higher indices
    const bool rifle = index % 3 == 2, scope = index % 4 == 3;
    const float deg = -12;
    if (rifle) Poly(p, {{0.1f, 0.42f}, {0.3f, 0.42f}, {0.3f, 0.58f}, {0.12f, 0.66f}}, deg, grip, grip.Scaled(0.8f));
    Poly(p, {{0.26f, 0.36f}, {0.56f + barrel, 0.36f}, {0.56f + barrel, 0.48f}, {0.26f, 0.5f}}, deg,
         Color::Lerp(metal, kWhite, 0.4f), metal);
    Poly(p, {{0.28f, 0.46f}, {0.46f, 0.46f}, {0.42f, 0.82f}, {0.26f, 0.82f}}, deg, grip, grip.Scaled(0.75f));
    Poly(p, {{0.44f, 0.5f}, {0.56f, 0.5f}, {0.56f, 0.62f}, {0.48f, 0.62f}}, deg, metal.Scaled(0.8f), metal.Scaled(0.6f),
         0.035f);
    if (scope) Poly(p, {{0.38f, 0.26f}, {0.62f, 0.26f}, {0.62f, 0.34f}, {0.38f, 0.34f}}, deg, Hex(0x3a3f52), kOutline);
    p.Circle(Rot({0.56f + barrel, 0.42f}, deg, g_scale), 0.03f, kOutline);
    p.Line(Rot({0.3f, 0.39f}, deg, g_scale), Rot({0.5f + barrel, 0.39f}, deg, g_scale), 0.025f, Hex(0xffffff, 0.55f));
}

void Axe(ArtPainter& p, int index) {
    const Color metal = Pick(kMetal, index), handle = index % 2 ? kWood : Pick(kAccent, index);
    const bool doubleHead = index % 3 == 1, spike = index % 4 == 2;
    const float deg = 30;
    Poly(p, {{0.46f, 0.14f}, {0.54f, 0.14f}, {0.54f, 0.92f}, {0.46f, 0.92f}}, deg, Color::Lerp(handle, kWhite, 0.2f), handle);
    auto blade = [&](float dir) {
        float x0 = 0.5f + dir * 0.04f, x1 = 0.5f + dir * 0.36f;
        Poly(p, {{x0, 0.16f}, {x1, 0.08f}, {x1 + dir * 0.04f, 0.3f}, {x1, 0.52f}, {x0, 0.44f}}, deg,
             Color::Lerp(metal, kWhite, 0.45f), metal);
        p.Line(Rot({x1 - dir * 0.02f, 0.12f}, deg), Rot({x1 - dir * 0.02f, 0.48f}, deg), 0.025f, Hex(0xffffff, 0.6f));
    };
    blade(1);
    if (doubleHead) blade(-1);
    if (spike) Poly(p, {{0.46f, 0.14f}, {0.5f, 0.0f}, {0.54f, 0.14f}}, deg, metal, metal.Scaled(0.7f), 0.035f);
    p.RoundRect(0.44f, 0.74f, 0.12f, 0.06f, 0.02f, kGold, kOutline, 0.03f);
}

void Fist(ArtPainter& p) {
    p.RoundRect(0.22f, 0.3f, 0.56f, 0.5f, 0.16f, kSkin, kOutline, 0.06f);
    for (int i = 0; i < 3; ++i)
        p.Line({0.36f + 0.14f * static_cast<float>(i), 0.32f}, {0.36f + 0.14f * static_cast<float>(i), 0.52f}, 0.035f,
               Hex(0xd99a6a));
    p.RoundRect(0.14f, 0.42f, 0.24f, 0.2f, 0.1f, kSkin, kOutline, 0.05f);
    p.RoundRect(0.3f, 0.78f, 0.4f, 0.14f, 0.04f, kRed, kOutline, 0.05f);
}

void Head(ArtPainter& p, int index) {
    static const Color skins[] = {Hex(0xffcf9e), Hex(0xf2b27a), Hex(0xc98a5a), Hex(0x8d5a3a), Hex(0xffe0c0), Hex(0xa8e07a),
                                  Hex(0x9fd7ff), Hex(0xd7b0ff)};
    static const Color hair[] = {Hex(0x5a3a22), Hex(0x1f1a2a), Hex(0xffd23f), Hex(0xd9452f), Hex(0xffffff), Hex(0x3f8cf0),
                                 Hex(0xff5d8f), Hex(0x6fdc5a)};
    const Color skin = skins[index % 8], hc = hair[(index * 3 + 1) % 8];
    const int hat = index % 6;
    // Hair behind the head.
    p.Circle({0.5f, 0.5f}, 0.36f, hc, kOutline, 0.05f);
    p.Circle({0.5f, 0.56f}, 0.32f, skin, kOutline, 0.05f);
    // Face: big eyes, a grin, blush.
    for (float x : {0.38f, 0.62f}) {
        p.Ellipse({x, 0.56f}, 0.055f, 0.075f, kWhite, kOutline, 0.025f);
        p.Circle({x + 0.01f, 0.57f}, 0.035f, kOutline);
        p.Circle({x + 0.025f, 0.55f}, 0.012f, kWhite);
    }
    p.Arc({0.5f, 0.66f}, 0.07f, 0.11f, 110, 250, kOutline);
    p.Fill(p.EllipsePath({0.3f, 0.68f}, 0.05f, 0.03f), Hex(0xff7a8a, 0.5f));
    p.Fill(p.EllipsePath({0.7f, 0.68f}, 0.05f, 0.03f), Hex(0xff7a8a, 0.5f));
    switch (hat) {
        case 0: {  // fringe
            Vec2 f[5] = {{0.2f, 0.46f}, {0.3f, 0.26f}, {0.6f, 0.2f}, {0.8f, 0.4f}, {0.5f, 0.36f}};
            p.Shape(f, hc, kOutline, 0.04f);
            break;
        }
        case 1: {  // cap
            p.Arc({0.5f, 0.44f}, 0.0f, 0.34f, -90, 90, Pick(kMetal, index + 4));
            p.Stroke(std::vector<Vec2>{{0.16f, 0.44f}, {0.84f, 0.44f}}, 0.05f, kOutline, false);
            p.RoundRect(0.5f, 0.4f, 0.42f, 0.08f, 0.03f, Pick(kAccent, index), kOutline, 0.035f);
            break;
        }
        case 2: {  // crown
            Vec2 c[7] = {{0.26f, 0.36f}, {0.28f, 0.12f}, {0.4f, 0.26f}, {0.5f, 0.08f}, {0.6f, 0.26f}, {0.72f, 0.12f}, {0.74f, 0.36f}};
            p.ShapeGradient(c, kGoldLight, kGoldDark, kOutline, 0.04f);
            p.Circle({0.5f, 0.28f}, 0.035f, kRed, kOutline, 0.015f);
            break;
        }
        case 3: {  // knight's helmet
            p.Arc({0.5f, 0.5f}, 0.0f, 0.37f, -95, 95, Hex(0xb9c3d9));
            p.Stroke(std::vector<Vec2>{{0.13f, 0.5f}, {0.87f, 0.5f}}, 0.05f, kOutline, false);
            Vec2 plume[4] = {{0.46f, 0.14f}, {0.5f, 0.0f}, {0.7f, 0.04f}, {0.54f, 0.16f}};
            p.Shape(plume, kRed, kOutline, 0.035f);
            break;
        }
        case 4: {  // headband
            p.RoundRect(0.17f, 0.38f, 0.66f, 0.08f, 0.03f, kRed, kOutline, 0.035f);
            Vec2 tail[3] = {{0.8f, 0.4f}, {0.95f, 0.32f}, {0.92f, 0.48f}};
            p.Shape(tail, kRed, kOutline, 0.03f);
            break;
        }
        default: {  // wizard hat
            Vec2 w[3] = {{0.16f, 0.4f}, {0.56f, -0.02f}, {0.84f, 0.4f}};
            p.ShapeGradient(w, kPurple, Hex(0x5a2d9a), kOutline, 0.04f);
            p.Fill(p.StarPath({0.52f, 0.26f}, 0.06f, 0.025f, 5), kGoldLight);
            break;
        }
    }
}
}  // namespace

void ArtTables::AddItems(std::vector<ArtEntry>& out) {
    for (int i = 0; i < ArtNames::kShopIconCount; ++i) {
        out.push_back({ArtNames::ShopIcon("gun", i), {1, 1}, [i](ArtPainter& p) { Gun(p, i); }});
        out.push_back({ArtNames::ShopIcon("axe", i), {1, 1}, [i](ArtPainter& p) { Axe(p, i); }});
        out.push_back({ArtNames::ShopIcon("head", i), {1, 1}, [i](ArtPainter& p) { Head(p, i); }});
        out.push_back({ArtNames::ShopIcon("none", i), {1, 1}, [](ArtPainter& p) { Fist(p); }});
    }
}
