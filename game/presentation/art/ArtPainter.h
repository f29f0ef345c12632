#pragma once
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

// Draws the game's vector art into a box. Drawings are written in the box's own coordinates:
// (0,0) its top left corner, (1,1) its bottom right, whatever its size, position or rotation
// on screen. Sizes that must stay round or even (corner radii, outline widths, circles) are
// given as fractions of the box's smaller side in pixels ("m" below), so a wide button keeps
// round corners and a rotated wheel stays a circle.
class ArtPainter {
public:
    using Vec2 = engine::Vec2;
    using Color = engine::Color;

    // box maps the unit box to screen pixels; tint multiplies every colour (fades, dimming).
    ArtPainter(engine::Renderer& renderer, const engine::Affine& box, Color tint = Color(1, 1, 1, 1));

    engine::Renderer& renderer() { return renderer_; }
    const engine::Affine& box() const { return box_; }
    float widthPx() const { return wpx_; }
    float heightPx() const { return hpx_; }
    // The smaller side in pixels: the unit of radii and line widths.
    float m() const { return mpx_; }
    // A length of f x m in box units along x or y.
    float Mx(float f) const { return wpx_ > 0 ? f * mpx_ / wpx_ : 0; }
    float My(float f) const { return hpx_ > 0 ? f * mpx_ / hpx_ : 0; }

    Vec2 Map(Vec2 uv) const { return box_.Apply(uv); }
    Color Tinted(Color c) const { return {c.r * tint_.r, c.g * tint_.g, c.b * tint_.b, c.a * tint_.a}; }

    // --- filled shapes; outline width lw is a fraction of m (0: none)
    void Fill(std::span<const Vec2> uv, Color fill);
    void FillGradient(std::span<const Vec2> uv, Color top, Color bottom);  // vertical, by the shape's extent
    void Stroke(std::span<const Vec2> uv, float lw, Color color, bool closed = true);
    void Shape(std::span<const Vec2> uv, Color fill, Color outline, float lw);
    void ShapeGradient(std::span<const Vec2> uv, Color top, Color bottom, Color outline, float lw);

    void Circle(Vec2 c, float r, Color fill, Color outline = {}, float lw = 0);  // r in m
    void Ellipse(Vec2 c, float rx, float ry, Color fill, Color outline = {}, float lw = 0);  // radii in box units
    void RoundRect(float x, float y, float w, float h, float r, Color fill, Color outline = {}, float lw = 0);
    void RoundRectGradient(float x, float y, float w, float h, float r, Color top, Color bottom, Color outline = {},
                           float lw = 0);
    void Line(Vec2 a, Vec2 b, float lw, Color color);
    // A ring between radii r0 < r1 (in m) from angle a0 to a1 (degrees, 0 = up, clockwise).
    void Arc(Vec2 c, float r0, float r1, float a0, float a1, Color fill);
    // Text centred on c; size is a fraction of the box height, outline a fraction of m. With a
    // maxWidth (a fraction of the box width) the text is set smaller where it would be wider.
    void Text(const std::string& s, Vec2 c, float size, Color color, Color outline = {}, float outlineW = 0,
              float maxWidth = 0);

    // --- paths (box units)
    std::vector<Vec2> RoundRectPath(float x, float y, float w, float h, float r) const;
    std::vector<Vec2> EllipsePath(Vec2 c, float rx, float ry, int segments = 0) const;
    std::vector<Vec2> CirclePath(Vec2 c, float r, int segments = 0) const { return EllipsePath(c, Mx(r), My(r), segments); }
    // n-pointed star; rotation in degrees (0: a point straight up).
    std::vector<Vec2> StarPath(Vec2 c, float rOuter, float rInner, int points, float rotation = 0) const;
    std::vector<Vec2> HeartPath(Vec2 c, float size) const;  // size: the heart's width in m

private:
    int SegmentsFor(float rx, float ry) const;
    std::vector<Vec2> mapped_;
    std::vector<Color> colours_;
    engine::Renderer& renderer_;
    engine::Affine box_;
    Color tint_;
    float wpx_ = 0, hpx_ = 0, mpx_ = 0;
};

// Palette shared by the drawings: bold flat colours and one dark outline colour.
namespace ArtColors {
inline constexpr engine::Color kOutline = engine::Color::Hex(0x2a1f38);
inline constexpr engine::Color kWhite = engine::Color::Hex(0xffffff);
inline constexpr engine::Color kShadow = engine::Color(0.08f, 0.04f, 0.12f, 0.35f);
inline constexpr engine::Color kGold = engine::Color::Hex(0xffc52e);
inline constexpr engine::Color kGoldDark = engine::Color::Hex(0xe08a12);
inline constexpr engine::Color kGoldLight = engine::Color::Hex(0xfff08a);
inline constexpr engine::Color kRed = engine::Color::Hex(0xf0473c);
inline constexpr engine::Color kRedDark = engine::Color::Hex(0xb52a2a);
inline constexpr engine::Color kPink = engine::Color::Hex(0xff5d8f);
inline constexpr engine::Color kGreen = engine::Color::Hex(0x5fd34a);
inline constexpr engine::Color kGreenDark = engine::Color::Hex(0x2f9a36);
inline constexpr engine::Color kBlue = engine::Color::Hex(0x3f8cf0);
inline constexpr engine::Color kBlueDark = engine::Color::Hex(0x2456b8);
inline constexpr engine::Color kOrange = engine::Color::Hex(0xff9a2e);
inline constexpr engine::Color kPurple = engine::Color::Hex(0x9b5de5);
inline constexpr engine::Color kStone = engine::Color::Hex(0xaaa4bd);
inline constexpr engine::Color kStoneDark = engine::Color::Hex(0x7b7592);
inline constexpr engine::Color kStoneLight = engine::Color::Hex(0xcfcadf);
inline constexpr engine::Color kRoom = engine::Color::Hex(0x54476a);
inline constexpr engine::Color kRoomDark = engine::Color::Hex(0x3e3252);
inline constexpr engine::Color kWood = engine::Color::Hex(0xb5703a);
inline constexpr engine::Color kWoodDark = engine::Color::Hex(0x7d4522);
inline constexpr engine::Color kIron = engine::Color::Hex(0x6f7486);
inline constexpr engine::Color kCream = engine::Color::Hex(0xfff4dc);
inline constexpr engine::Color kSkin = engine::Color::Hex(0xffcf9e);
}  // namespace ArtColors
