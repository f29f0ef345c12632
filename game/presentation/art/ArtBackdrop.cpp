// Drawings of the battle's backdrop: far mountains, hills, clouds and the ground the towers
// stand on (the sky behind them is a plain gradient, see BattleBackdrop). They stay pale and
// soft so that the towers, their occupants and the numbers remain the clearest things on screen.
#include <algorithm>
#include <cmath>

#include "game/presentation/art/ArtLibrary.h"
#include "game/presentation/art/ArtNames.h"

using engine::Color;
using engine::Vec2;

namespace {
Color Hex(uint32_t v, float a = 1) { return Color::Hex(v, a); }

constexpr float kTwoPi = 2 * engine::kPi;
// A repeating piece spans 1 + kTileOverlap periods across its box.
constexpr float kSpan = 1 + ArtNames::kTileOverlap;

// Box x of a point t periods along a repeating piece.
float U(float t) { return t / kSpan; }

// Samples per period of a repeating outline: the same points of the period in every piece, so
// that neighbours draw their overlap alike (the overlap is a whole number of samples).
constexpr int kSteps = 128;
constexpr int kSpanSteps = kSteps + kSteps / 32;
static_assert(kSteps * ArtNames::kTileOverlap == kSteps / 32);

float StepT(int i) { return static_cast<float>(i) / kSteps; }

// A profile over one period, sampled across the whole box (its repeated start included):
// height(t) is the share of the box's height it rises to from the bottom.
template <class F>
std::vector<Vec2> Profile(F height) {
    std::vector<Vec2> pts;
    pts.reserve(kSpanSteps + 3);
    for (int i = 0; i <= kSpanSteps; ++i) pts.push_back({U(StepT(i)), 1 - std::clamp(height(StepT(i)), 0.0f, 1.0f)});
    pts.push_back({1, 1});
    pts.push_back({0, 1});
    return pts;
}

float Wave(float t, float cycles, float phase) { return std::sin(kTwoPi * (cycles * t + phase)); }

// --- clouds: opaque, so a kept picture shows them as drawn; pale, so they stay quiet

void Puffs(ArtPainter& p, std::initializer_list<Vec2> centres, std::initializer_list<float> radii, float baseTop,
           float inset) {
    const Color under = Hex(0xe3f0fa), top = Hex(0xffffff);
    const float rr = (1 - baseTop) * p.heightPx() / p.m() * 0.5f;
    p.RoundRect(inset, baseTop, 1 - 2 * inset, 1 - baseTop, rr, under);
    auto r = radii.begin();
    for (Vec2 c : centres) {
        const float rad = *r++;
        p.Fill(p.EllipsePath(c, rad * p.heightPx() / p.widthPx(), rad), under);
    }
    // The lit upper side, a little smaller and higher than the shade under it.
    p.RoundRect(inset + 0.01f, baseTop - 0.06f, 1 - 2 * inset - 0.02f, 1 - baseTop - 0.06f, rr * 0.9f, top);
    r = radii.begin();
    for (Vec2 c : centres) {
        const float rad = *r++ * 0.9f;
        p.Fill(p.EllipsePath({c.x, c.y - 0.06f}, rad * p.heightPx() / p.widthPx(), rad), top);
    }
}

void Cloud(ArtPainter& p) {
    Puffs(p, {{0.3f, 0.58f}, {0.52f, 0.44f}, {0.74f, 0.6f}}, {0.3f, 0.42f, 0.28f}, 0.56f, 0.04f);
}

void CloudLong(ArtPainter& p) {
    Puffs(p, {{0.18f, 0.62f}, {0.36f, 0.5f}, {0.58f, 0.56f}, {0.8f, 0.64f}}, {0.3f, 0.42f, 0.36f, 0.26f}, 0.62f, 0.02f);
}

// --- mountains: two hazy ranges, snow on the highest peaks

struct Peak {
    float at, height, halfWidth;
};

// A peak's rise at t (0 outside it): a cone with a softened top, repeated every period.
float PeakRise(const Peak& k, float t) {
    float best = 0;
    for (float shift : {-1.0f, 0.0f, 1.0f}) {
        const float u = 1 - std::fabs(t - (k.at + shift)) / k.halfWidth;
        if (u <= 0) continue;
        best = std::max(best, k.height * (0.55f * u + 0.45f * u * (2 - u)));
    }
    return best;
}

template <size_t N>
float Range(const Peak (&peaks)[N], float t, float floor) {
    float h = floor + 0.03f * Wave(t, 3, 0.2f);
    for (const Peak& k : peaks) h = std::max(h, PeakRise(k, t));
    return h;
}

void Mountains(ArtPainter& p) {
    static constexpr Peak back[] = {{0.12f, 0.84f, 0.26f}, {0.5f, 0.97f, 0.3f}, {0.82f, 0.8f, 0.24f}};
    static constexpr Peak front[] = {{0.3f, 0.6f, 0.22f}, {0.64f, 0.52f, 0.2f}, {0.97f, 0.58f, 0.22f}};
    auto backH = [&](float t) { return Range(back, t, 0.32f); };
    auto frontH = [&](float t) { return Range(front, t, 0.2f); };
    p.FillGradient(Profile(backH), Hex(0xb4cde8), Hex(0xd8e8f6));
    // Snow where the back range rises above 0.78 of the box: the profile cut at that height
    // with a ragged lower edge.
    const float snow = 0.78f;
    for (const Peak& k : back) {
        if (k.height <= snow + 0.02f) continue;
        for (float shift : {0.0f, 1.0f}) {
            const float c = k.at + shift;
            float lo = c, hi = c;
            while (lo > c - k.halfWidth && backH(lo) > snow) lo -= 0.002f;
            while (hi < c + k.halfWidth && backH(hi) > snow) hi += 0.002f;
            if (lo >= kSpan) continue;
            std::vector<Vec2> cap;
            const int n = 24;
            for (int i = 0; i <= n; ++i) {
                const float t = lo + (hi - lo) * static_cast<float>(i) / n;
                cap.push_back({U(t), 1 - backH(t)});
            }
            // The ragged edge back from right to left, dipping below the cut line.
            const int teeth = 5;
            for (int i = teeth; i >= 0; --i) {
                const float t = lo + (hi - lo) * static_cast<float>(i) / teeth;
                const float dip = (i % 2) ? 0.05f : 0.0f;
                cap.push_back({U(t), 1 - snow + dip});
            }
            for (Vec2& q : cap) q.x = std::clamp(q.x, 0.0f, 1.0f);
            p.Fill(cap, Hex(0xf1f7fc));
        }
    }
    p.FillGradient(Profile(frontH), Hex(0xa7c3e0), Hex(0xcfe1f1));
}

// --- hills: two rows of soft green with a few round bushes

float BackHills(float t) { return 0.66f + 0.13f * Wave(t, 1, 0.1f) + 0.07f * Wave(t, 3, 0.45f); }
float FrontHills(float t) { return 0.38f + 0.1f * Wave(t, 2, 0.7f) + 0.05f * Wave(t, 4, 0.2f); }

void Hills(ArtPainter& p) {
    p.FillGradient(Profile(BackHills), Hex(0xbfe6a8), Hex(0xaedb95));
    p.FillGradient(Profile(FrontHills), Hex(0xaadc8f), Hex(0x96cf7c));
    // Bushes sit on the front row, away from the piece's repeated edge.
    for (float t : {0.14f, 0.2f, 0.47f, 0.76f}) {
        const Vec2 at{U(t), 1 - FrontHills(t) + 0.05f};
        const float rx = 0.014f, ry = rx * p.widthPx() / p.heightPx();
        p.Fill(p.EllipsePath({at.x - rx * 0.8f, at.y + ry * 0.15f}, rx, ry), Hex(0x8cc673));
        p.Fill(p.EllipsePath({at.x + rx * 0.7f, at.y + ry * 0.2f}, rx * 0.85f, ry * 0.85f), Hex(0x8cc673));
        p.Fill(p.EllipsePath({at.x, at.y - ry * 0.25f}, rx * 1.1f, ry * 1.1f), Hex(0x95cd7c));
    }
}

// --- ground: a band of turf over the earth; the towers' feet stand on its top edge

const Color kEarth = Hex(0xa7794d);
const Color kPebble = Hex(0x916641);
const Color kPebbleLight = Hex(0xb8895b);

void Ground(ArtPainter& p) {
    // The earth starts under the turf, so that the turf alone makes the top edge.
    Vec2 earth[4] = {{0, 0.2f}, {1, 0.2f}, {1, 1}, {0, 1}};
    p.Fill(earth, kEarth);
    // The turf hangs over the earth in shallow scallops; a shadow under it.
    auto turfBottom = [](float t) { return 0.34f + 0.035f * Wave(t, 18, 0) + 0.02f * Wave(t, 5, 0.3f); };
    std::vector<Vec2> shadow, turf;
    turf.push_back({0, 0});
    turf.push_back({1, 0});
    for (int i = kSpanSteps; i >= 0; --i) {
        const float t = StepT(i);
        shadow.push_back({U(t), turfBottom(t) + 0.07f});
        turf.push_back({U(t), turfBottom(t)});
    }
    std::vector<Vec2> shade = {{0, 0.2f}, {1, 0.2f}};
    shade.insert(shade.end(), shadow.begin(), shadow.end());
    p.Fill(shade, Hex(0x8f6440));
    p.FillGradient(turf, Hex(0x86d463), Hex(0x6cbf4e));
    // A lit lip along the top and short blades of darker grass, one every fifteenth of the
    // period (the fifteenth lands on the repeated start again).
    Vec2 lip[4] = {{0, 0}, {1, 0}, {1, 0.06f}, {0, 0.06f}};
    p.Fill(lip, Hex(0x9ade79));
    for (int i = 0; i <= 15; ++i) {
        const float t = static_cast<float>(i) / 15 + 0.02f;
        if (t > kSpan) break;
        const float x = U(t), w = 0.006f;
        Vec2 blade[3] = {{x - w, 0.27f}, {x + 0.002f, 0.12f}, {x + w, 0.27f}};
        p.Fill(blade, Hex(0x5fae45));
        Vec2 blade2[3] = {{x + 0.012f - w, 0.26f}, {x + 0.016f, 0.16f}, {x + 0.012f + w, 0.26f}};
        p.Fill(blade2, Hex(0x5fae45));
    }
    // Stones in the earth, inside the period and above the flat bottom that meets the earth below.
    struct Stone {
        float t, y, r;
    };
    static constexpr Stone stones[] = {{0.08f, 0.62f, 0.012f}, {0.23f, 0.78f, 0.008f}, {0.37f, 0.58f, 0.009f},
                                       {0.52f, 0.72f, 0.013f}, {0.68f, 0.6f, 0.008f}, {0.83f, 0.8f, 0.011f}};
    for (const Stone& s : stones) {
        const float ry = s.r * p.widthPx() / p.heightPx() * 0.7f;
        p.Fill(p.EllipsePath({U(s.t), s.y}, s.r, ry), kPebble);
        p.Fill(p.EllipsePath({U(s.t) - s.r * 0.25f, s.y - ry * 0.3f}, s.r * 0.5f, ry * 0.4f), kPebbleLight);
    }
}

// Earth under the turf: flat colour at every edge, so pieces meet below and beside each other.
void Earth(ArtPainter& p) {
    Vec2 box[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    p.Fill(box, kEarth);
    struct Stone {
        float t, s, r;
    };
    static constexpr Stone stones[] = {{0.1f, 0.2f, 0.012f}, {0.3f, 0.55f, 0.009f}, {0.45f, 0.15f, 0.008f},
                                       {0.6f, 0.75f, 0.014f}, {0.78f, 0.35f, 0.01f}, {0.86f, 0.82f, 0.008f},
                                       {0.18f, 0.85f, 0.01f}};
    for (const Stone& s : stones) {
        const float ry = s.r * p.widthPx() / p.heightPx() * 0.7f;
        p.Fill(p.EllipsePath({U(s.t), U(s.s)}, s.r, ry), kPebble);
    }
    // Two faint layers of darker soil.
    for (float s : {0.32f, 0.68f}) {
        std::vector<Vec2> band;
        for (int i = 0; i <= kSpanSteps; ++i) band.push_back({U(StepT(i)), U(s) + 0.015f * Wave(StepT(i), 2, s)});
        for (int i = kSpanSteps; i >= 0; --i)
            band.push_back({U(StepT(i)), U(s) + 0.05f + 0.015f * Wave(StepT(i), 3, s)});
        p.Fill(band, Hex(0x9d7048, 0.55f));
    }
}
}  // namespace

void ArtTables::AddBackdrop(std::vector<ArtEntry>& out) {
    using namespace ArtNames;
    out.push_back({kBackdropCloud, {2, 1}, Cloud});
    out.push_back({kBackdropCloudLong, {4, 1}, CloudLong});
    out.push_back({kBackdropMountains, {15 * kSpan, 6.5f}, Mountains});
    out.push_back({kBackdropHills, {12 * kSpan, 4.5f}, Hills});
    out.push_back({kBackdropGround, {12 * kSpan, 2.4f}, Ground});
    out.push_back({kBackdropEarth, {12 * kSpan, 8 * kSpan}, Earth});
}
