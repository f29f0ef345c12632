/*
 * Supplies the small value types for 2D work, points, colours, rectangles and affine transforms,
 * with the interpolation helpers used on them. Vec2 is the common currency: Rect tests it, and
 * Affine is built from it and maps it. Angles are taken in degrees and turned into radians just
 * before the trigonometry. KeptTurn holds a cosine and sine between calls, in the form the second
 * TRS overload accepts. The interpolations do not clamp t, so values outside 0 to 1 extrapolate.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 57.29578f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    // A vector of length 1e-6 or less gives zero instead of a division by almost nothing; (3, 4)
    // gives (0.6, 0.8).
    Vec2 Normalized() const { float l = Length(); return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{}; }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // 0xRRGGBB or 0xRRGGBBAA when hasAlpha.
    static constexpr Color Hex(uint32_t rgb, float alpha = 1) {
        // 0x336699 gives 51/255, 102/255 and 153/255, that is 0.2, 0.4 and 0.6. Bits above the low
        // 24 are masked off, and alpha comes from the argument alone.
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
    }
    constexpr Color WithAlpha(float na) const { return {r, g, b, na}; }
    // Alpha is kept, and the channels are not clamped, so a k above 1 can take them past 1.
    constexpr Color Scaled(float k) const { return {r * k, g * k, b * k, a}; }
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // x, y: the minimum corner
    // All four edges count as inside, so a point on an edge shared by two rectangles is in both. A
    // negative width or height contains nothing.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 Center() const { return {x + w / 2, y + h / 2}; }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr bool operator==(const Affine&) const = default;
    static Affine TRS(Vec2 t, float rotDeg, Vec2 s) {
        float r = rotDeg * kDeg2Rad;
        return TRS(t, std::cos(r), std::sin(r), s);
    }
    // The same from the rotation's cosine and sine, for callers that keep them.
    static constexpr Affine TRS(Vec2 t, float cs, float sn, Vec2 s) {
        // Scale acts first, then rotation, then translation. With t (10, 0), 90 degrees and s (2,
        // 1), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // For directions and offsets: the translation is left out.
    constexpr Vec2 ApplyVector(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    constexpr Affine operator*(const Affine& o) const {  // this after o
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine Inverse() const {
        float det = a * d - b * c;
        // A transform squashed to a line or point has no inverse; the identity is returned so that
        // no infinities spread.
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The inverse translation is the old one sent through the inverted matrix and negated:
        // uniform scale 2 with tx 10 gives scale 0.5 and tx -5.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The length of the transformed x axis, so it is never negative: a mirrored scale loses its
    // sign here.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    float RotationDeg() const { return std::atan2(b, a) * kRad2Deg; }
};

// The cosine and sine of an angle in degrees, taken again only when the angle changes. The
// angle is compared bit for bit, so -0 and NaN give what the plain formula gives.
struct KeptTurn {
    float cs = 1, sn = 0;
    void For(float deg) {
        // The initial members already describe 0 degrees, so a first call with 0 can return at
        // once with the right values.
        if (std::memcmp(&deg, &deg_, sizeof(float)) == 0) return;
        const float r = deg * kDeg2Rad;
        cs = std::cos(r);
        sn = std::sin(r);
        deg_ = deg;
    }

private:
    float deg_ = 0;
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Landing exactly on the target prevents overshoot: from 9.5 towards 10 with a step of 1 the
    // result is 10, not 10.5. maxDelta should not be negative, since that would move away from the
    // target.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}

}  // namespace engine
