// The span loops are the whole cost of a software frame; let the compiler vectorise them.
#if defined(__GNUC__) && !defined(__clang__)  // clang has no such pragma and vectorises at -O2
#pragma GCC optimize("O3")
#endif
// Rasterisers: triangles, upright strips and convex pieces, span by span, row by row.
#include "backends/sdl/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "backends/sdl/CanvasKernels.h"

namespace sdl {
using namespace kernels;

namespace {
// ceil for the span ends (std::ceil is a library call without SSE4.1), for values the callers
// keep within [-2, 2^20]: ceil(v) = K - floor(K - v), and K - v is positive, so floor is a
// plain truncation. Exact in double, with a single conversion on the row's critical path.
inline int FastCeil(float v) {
    constexpr double K = 1 << 20;
    return static_cast<int>(K) - static_cast<int>(K - static_cast<double>(v));
}

// The first row whose centre is at or below y, y kept near the rows lo to hi first (far-away
// or huge coordinates must not overflow the conversion).
inline int CeilRow(float y, int lo, int hi) {
    return static_cast<int>(std::ceil(std::clamp(y, static_cast<float>(lo) - 2.0f, static_cast<float>(hi) + 2.0f) - 0.5f));
}
}  // namespace

void SoftwareCanvas::DrawPiece(const PieceRec& pc) {
    if (!surface_ || cx1_ <= cx0_ || cy1_ <= cy0_) return;
    const SDL_FPoint* P = piecePoints_.data() + pc.firstPoint;
    const int n = static_cast<int>(pc.points);
    int top = 0;
    float by = P[0].y;
    for (int i = 1; i < n; ++i) {
        if (P[i].y < P[top].y) top = i;
        by = std::max(by, P[i].y);
    }
    const float ty = P[top].y;
    const int ry0 = std::max(cy0_, CeilRow(ty, cy0_, cy1_));
    const int ry1 = std::min(cy1_, CeilRow(by, cy0_, cy1_));
    if (ry0 >= ry1) return;

    // The two sides, each walked down from the top point: edge (i, j) holds the rows whose
    // centres lie from i's height up to (not including) j's, x stepped from i as a triangle does.
    struct Side {
        int i, j, step;
        float slope;
    };
    auto next = [n](int i, int step) { return (i + step + n) % n; };
    auto setSlope = [P](Side& s) {
        const SDL_FPoint a = P[s.i], b = P[s.j];
        s.slope = b.y > a.y ? (b.x - a.x) / (b.y - a.y) : 0.0f;
        if (!std::isfinite(s.slope)) s.slope = 0;  // an edge of no height next to a huge one
    };
    auto advance = [&](Side& s, float sy) {
        bool moved = false;
        for (int guard = 0; P[s.j].y <= sy && guard < n; ++guard) {
            s.i = s.j;
            s.j = next(s.j, s.step);
            moved = true;
        }
        if (moved) setSlope(s);
    };
    Side A{top, next(top, 1), 1, 0}, B{top, next(top, -1), -1, 0};
    setSlope(A);
    setSlope(B);

    const RampRec* R = ramps_.data() + pc.firstRamp;
    const uint32_t nr = pc.ramps;
    constexpr uint32_t kAllActive = 4;  // so few: each is tried on every row
    uint32_t cursor = 0;
    active_.clear();
    const bool fixed = nr <= kAllActive;
    // A piece of so few ramps (a stroke's segment, an edge's strip) sorts them once: those rising
    // to the right, those falling, those level.
    float fixA[kAllActive], fixL[kAllActive], fixR[kAllActive];
    int nFix = 0, fixNl = 0, fixNr = 0, leftOf[kAllActive], rightOf[kAllActive];
    if (fixed) {
        nFix = static_cast<int>(nr);
        for (int k = 0; k < nFix; ++k) {
            fixA[k] = R[k].a;
            if (R[k].a >= 0) fixL[fixNl] = R[k].a, leftOf[fixNl++] = k;
            if (R[k].a <= 0) fixR[fixNr] = R[k].a, rightOf[fixNr++] = k;
        }
    }
    // Most often (a stroke's segment): two ramps, one rising to the right and one falling.
    int pairL = -1, pairR = -1;
    if (nr == 2 && fixNl == 1 && fixNr == 1 && R[leftOf[0]].a > 1e-6f && R[rightOf[0]].a < -1e-6f) {
        pairL = leftOf[0];
        pairR = rightOf[0];
    }

    int r = pc.rgba[0], g = pc.rgba[1], b = pc.rgba[2], a = pc.rgba[3];
    float fa = static_cast<float>(a);
    const Tessellator::Gradient* grad = pc.gradient != kNone ? &gradients_[pc.gradient] : nullptr;
    const int pitch = surface_->pitch;
    uint8_t* base = static_cast<uint8_t*>(surface_->pixels);
#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
    // The colour in 16-bit lanes, alpha's lane 0: Blend's arithmetic, one pixel a go. Set again
    // per row only where a gradient changes it, as is the opaque word.
    auto ColourLanes = [](int cr, int cg, int cb) {
        return _mm_setr_epi16(static_cast<short>(cr), static_cast<short>(cg), static_cast<short>(cb), 0, 0, 0, 0, 0);
    };
    __m128i src = ColourLanes(r, g, b);
    uint32_t word = Word(r, g, b);  // the colour opaque, written as it is
    const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
#endif

    // The rows, in one loop for pieces of few ramps and another for the rest: each without the
    // other's tests on every row.
    auto drawRows = [&](auto fewRamps) {
        constexpr bool kFixed = decltype(fewRamps)::value;
        for (int y = ry0; y < ry1; ++y) {
            const float sy = static_cast<float>(y) + 0.5f;
            advance(A, sy);
            advance(B, sy);
            const float xa = P[A.i].x + A.slope * (sy - P[A.i].y);
            const float xb = P[B.i].x + B.slope * (sy - P[B.i].y);
            const float xl = std::min(xa, xb), xr = std::max(xa, xb);
            if constexpr (!kFixed) {
                while (cursor < nr && R[cursor].y0 <= sy) {
                    if (R[cursor].y1 >= sy) active_.push_back(cursor);
                    ++cursor;
                }
                active_.erase(std::remove_if(active_.begin(), active_.end(), [&](uint32_t k) { return R[k].y1 < sy; }),
                              active_.end());
            }
            if (xr < static_cast<float>(cx0_) - 1.0f || xl > static_cast<float>(cx1_) + 1.0f) continue;
            const int px0 = std::max(cx0_, FastCeil(std::max(xl, -2.0f) - 0.5f));
            const int px1 = std::min(cx1_, FastCeil(std::min(xr, static_cast<float>(cx1_) + 2.0f) - 0.5f));
            if (px0 >= px1) continue;
            uint8_t* row = base + static_cast<ptrdiff_t>(y) * pitch;
            if (grad) {  // this row's colour
                int c[4];
                for (int k = 0; k < 4; ++k)
                    c[k] = Clamp255(static_cast<int>(grad->at[k] + grad->perRow[k] * (sy - grad->y) + 0.5f));
                r = c[0], g = c[1], b = c[2], a = c[3];
                if (a == 0) continue;
                fa = static_cast<float>(a);
            }

            // The pixels every ramp covers fully: a plain fill, no coverage per pixel.
            // Per active ramp on this row: coverage = ka * x + kb; all of them, then those rising to
            // the right, then those falling.
            float sl = -INFINITY, sr = INFINITY;
            const float xm = 0.5f * (xl + xr);
            float fixB[kAllActive], fixLb[kAllActive], fixRb[kAllActive];
            int na = nFix, nl = fixNl, nrr = fixNr;
            float *ka = fixA, *kb = fixB, *la = fixL, *lb = fixLb, *ra = fixR, *rb = fixRb;
            if constexpr (kFixed) {
                if (pairL >= 0) {  // the sums of the loop below, with nothing to choose on the row
                    fixB[0] = R[0].b * sy + R[0].c;
                    fixB[1] = R[1].b * sy + R[1].c;
                    sl = std::max(sl, R[pairL].s0 + R[pairL].s1 * sy);
                    sr = std::min(sr, R[pairR].s0 + R[pairR].s1 * sy);
                    fixLb[0] = fixB[pairL];
                    fixRb[0] = fixB[pairR];
                } else {
                    for (int k = 0; k < nFix; ++k) {
                        const RampRec& q = R[k];
                        fixB[k] = q.b * sy + q.c;
                        if (q.a > 1e-6f) sl = std::max(sl, q.s0 + q.s1 * sy);
                        else if (q.a < -1e-6f) sr = std::min(sr, q.s0 + q.s1 * sy);
                        else if (q.a * xm + fixB[k] < 1.0f + 1e-3f) sl = INFINITY;  // level across the row, and not full
                    }
                    for (int i = 0; i < fixNl; ++i) fixLb[i] = fixB[leftOf[i]];
                    for (int i = 0; i < fixNr; ++i) fixRb[i] = fixB[rightOf[i]];
                }
            } else {
                na = static_cast<int>(active_.size());
                if (rowRamps_.size() < active_.size() * 6) rowRamps_.resize(active_.size() * 6);
                ka = rowRamps_.data();
                kb = ka + na;
                la = kb + na, lb = la + na, ra = lb + na, rb = ra + na;
                nl = nrr = 0;
                for (int k = 0; k < na; ++k) {
                    const RampRec& q = R[active_[static_cast<size_t>(k)]];
                    ka[k] = q.a;
                    kb[k] = q.b * sy + q.c;
                    if (q.a >= 0) la[nl] = ka[k], lb[nl++] = kb[k];
                    if (q.a <= 0) ra[nrr] = ka[k], rb[nrr++] = kb[k];
                    if (q.a > 1e-6f) sl = std::max(sl, q.s0 + q.s1 * sy);
                    else if (q.a < -1e-6f) sr = std::min(sr, q.s0 + q.s1 * sy);
                    else if (q.a * xm + kb[k] < 1.0f + 1e-3f) sl = INFINITY;  // level across the row, and not full
                }
            }
            if (std::isnan(sl) || std::isnan(sr)) sl = INFINITY;  // ramps too steep to say: pixel by pixel
            const float lo = static_cast<float>(px0) - 1.0f, hi = static_cast<float>(px1) + 1.0f;
            int sp0 = FastCeil(std::clamp(sl, lo, hi) - 0.5f + 1e-3f);
            int sp1 = FastCeil(std::clamp(sr, lo, hi) - 0.5f - 1e-3f);
            sp0 = std::max(sp0, px0);
            sp1 = std::min(sp1, px1);
            const bool solid = sp0 < sp1;

            // Coverage pixel by pixel: the least ramp. Left of the full pixels only the ramps rising
            // to the right can be the least (the others are already above 1), and the other way
            // round on the right.
#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
            if (grad) {
                src = ColourLanes(r, g, b);
                word = Word(r, g, b);
            }
            auto blendAt = [&](uint8_t* p, int al) {
                if (al >= 255) {
                    std::memcpy(p, &word, 4);
                    return;
                }
                uint32_t d;
                std::memcpy(&d, p, 4);
                const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero);
                __m128i x = _mm_add_epi16(_mm_mullo_epi16(src, _mm_set1_epi16(static_cast<short>(al))),
                                          _mm_mullo_epi16(dst, _mm_set1_epi16(static_cast<short>(255 - al))));
                x = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
                x = _mm_add_epi16(x, _mm_setr_epi16(0, 0, 0, static_cast<short>(al), 0, 0, 0, 0));
                const uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(x, x)));
                std::memcpy(p, &out, 4);
            };
#else
            auto blendAt = [&](uint8_t* p, int al) { Blend(p, r, g, b, al); };
#endif
            auto fringe = [&](int x0, int x1, const float* fa0, const float* fb0, int m) {
                auto put = [&](int x, float v) {
                    if (!(v > 0)) return;
                    blendAt(row + static_cast<ptrdiff_t>(x) * 4, v >= 1.0f ? a : static_cast<int>(v * fa + 0.5f));
                };
                if (m <= 1) {  // most often: one edge
                    for (int x = x0; x < x1; ++x) put(x, m == 1 ? fa0[0] * (static_cast<float>(x) + 0.5f) + fb0[0] : 1.0f);
                    return;
                }
                for (int x = x0; x < x1; ++x) {
                    const float cx = static_cast<float>(x) + 0.5f;
                    float v = fa0[0] * cx + fb0[0];
                    for (int k = 1; k < m; ++k) v = std::min(v, fa0[k] * cx + fb0[k]);
                    put(x, v);
                }
            };
            if (!solid) {
                fringe(px0, px1, ka, kb, na);
                continue;
            }
            fringe(px0, sp0, la, lb, nl);
            PaintSpan(row + static_cast<ptrdiff_t>(sp0) * 4, sp1 - sp0, r, g, b, a);
            fringe(sp1, px1, ra, rb, nrr);
        }
    };
    if (fixed) drawRows(std::true_type{});
    else drawRows(std::false_type{});
}

void SoftwareCanvas::FillColumn(const SDL_Vertex& a, const SDL_Vertex& c, float bottom) {
    if (!surface_ || cx1_ <= cx0_ || cy1_ <= cy0_) return;
    const float xa = a.position.x, xc = c.position.x;
    const float ty = std::min(a.position.y, bottom), by = std::max(a.position.y, bottom);
    const float xl = std::min(xa, xc), xr = std::max(xa, xc);
    if (xr < static_cast<float>(cx0_) - 1.0f || xl > static_cast<float>(cx1_) + 1.0f) return;
    const int px0 = std::max(cx0_, FastCeil(std::max(xl, -2.0f) - 0.5f));
    const int px1 = std::min(cx1_, FastCeil(std::min(xr, static_cast<float>(cx1_) + 2.0f) - 0.5f));
    const int ry0 = std::max(cy0_, CeilRow(ty, cy0_, cy1_));
    const int ry1 = std::min(cy1_, CeilRow(by, cy0_, cy1_));
    if (px0 >= px1 || ry0 >= ry1) return;
    // Each column's colour, as the triangles' planes give it (the plane runs across only).
    constexpr int kMax = 8;
    int cols = std::min(px1 - px0, kMax);
    uint8_t col[kMax][4];
    const uint8_t ca[4] = {a.color.r, a.color.g, a.color.b, a.color.a}, cc[4] = {c.color.r, c.color.g, c.color.b, c.color.a};
    for (int k = 0; k < 4; ++k) {
        const float d = (static_cast<float>(cc[k]) - static_cast<float>(ca[k])) / (xc - xa);
        for (int i = 0; i < cols; ++i) {
            const float fx = static_cast<float>(px0 + i) + 0.5f - xa;
            col[i][k] = static_cast<uint8_t>(Clamp255((static_cast<int>((static_cast<float>(ca[k]) + d * fx) * 65536.0f) + 32768) >> 16));
        }
    }
    const int pitch = surface_->pitch;
    uint8_t* base = static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(px0) * 4;
    for (int y = ry0; y < ry1; ++y) {
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * pitch;
        for (int i = 0; i < cols; ++i, row += 4) Blend(row, col[i][0], col[i][1], col[i][2], col[i][3]);
    }
    return;
}

void SoftwareCanvas::Fill(const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
    if (!surface_ || cx1_ <= cx0_ || cy1_ <= cy0_) return;
    const float x0 = v0.position.x, y0 = v0.position.y, x1 = v1.position.x, y1 = v1.position.y;
    const float x2 = v2.position.x, y2 = v2.position.y;
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (!std::isfinite(area) || !(std::fabs(area) > 1e-6f)) return;
    // Wholly beside the clip (off-screen towers): nothing to do, not even row by row.
    if (std::max({x0, x1, x2}) < static_cast<float>(cx0_) - 0.5f || std::min({x0, x1, x2}) > static_cast<float>(cx1_) + 0.5f)
        return;
    if (std::max({y0, y1, y2}) < static_cast<float>(cy0_) - 0.5f || std::min({y0, y1, y2}) > static_cast<float>(cy1_) + 0.5f)
        return;

    const bool uniform = std::memcmp(&v0.color, &v1.color, sizeof(SDL_Color)) == 0 &&
                         std::memcmp(&v0.color, &v2.color, sizeof(SDL_Color)) == 0;
    if (uniform && v0.color.a == 0) return;
    const bool opaque = v0.color.a == 255 && v1.color.a == 255 && v2.color.a == 255;
    // One colour whose coverage fades (the feathered fringe of every shape): only alpha is
    // stepped along a row.
    const bool fadeOnly = !uniform && v0.color.r == v1.color.r && v0.color.r == v2.color.r && v0.color.g == v1.color.g &&
                          v0.color.g == v2.color.g && v0.color.b == v1.color.b && v0.color.b == v2.color.b;

    // Colour as a plane over the triangle, stepped in 16.16 fixed point along a row (one colour,
    // or one colour fading, needs fewer planes).
    const float inv = 1.0f / area;
    float c0[4] = {static_cast<float>(v0.color.r), static_cast<float>(v0.color.g), static_cast<float>(v0.color.b),
                   static_cast<float>(v0.color.a)};
    float dx[4] = {}, dy[4] = {};
    if (!uniform) {
        auto f = [](const SDL_Color& c, int k) {
            return static_cast<float>(k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a);
        };
        for (int k = fadeOnly ? 3 : 0; k < 4; ++k) {
            float d1 = f(v1.color, k) - c0[k], d2 = f(v2.color, k) - c0[k];
            dx[k] = (d1 * (y2 - y0) - d2 * (y1 - y0)) * inv;
            dy[k] = (d2 * (x1 - x0) - d1 * (x2 - x0)) * inv;
        }
    }

    // Vertices by height: the long edge runs from top to bottom, the two short ones meet at the
    // middle vertex.
    const SDL_FPoint* p[3] = {&v0.position, &v1.position, &v2.position};
    if (p[1]->y < p[0]->y) std::swap(p[0], p[1]);
    if (p[2]->y < p[1]->y) std::swap(p[1], p[2]);
    if (p[1]->y < p[0]->y) std::swap(p[0], p[1]);
    const float ty = p[0]->y, my = p[1]->y, by = p[2]->y;
    if (by <= ty) return;
    const float longSlope = (p[2]->x - p[0]->x) / (by - ty);
    const float topSlope = my > ty ? (p[1]->x - p[0]->x) / (my - ty) : 0.0f;
    const float bottomSlope = by > my ? (p[2]->x - p[1]->x) / (by - my) : 0.0f;
    // Colour that changes only from row to row (vertical gradients): each row is one colour.
    const bool rowUniform = !uniform && std::fabs(dx[0]) < 1e-3f && std::fabs(dx[1]) < 1e-3f &&
                            std::fabs(dx[2]) < 1e-3f && std::fabs(dx[3]) < 1e-3f;

    int ry0 = std::max(cy0_, CeilRow(ty, cy0_, cy1_));
    int ry1 = std::min(cy1_, CeilRow(by, cy0_, cy1_));
    const int pitch = surface_->pitch;
    uint8_t* base = static_cast<uint8_t*>(surface_->pixels);
    for (int y = ry0; y < ry1; ++y) {
        const float sy = static_cast<float>(y) + 0.5f;
        const float xa = p[0]->x + longSlope * (sy - ty);
        const float xb = sy < my ? p[0]->x + topSlope * (sy - ty) : p[1]->x + bottomSlope * (sy - my);
        const float xl = std::min(xa, xb), xr = std::max(xa, xb);
        if (xr < static_cast<float>(cx0_) - 1.0f || xl > static_cast<float>(cx1_) + 1.0f) continue;
        int px0 = std::max(cx0_, FastCeil(std::max(xl, -2.0f) - 0.5f));
        int px1 = std::min(cx1_, FastCeil(std::min(xr, static_cast<float>(cx1_) + 2.0f) - 0.5f));
        if (px0 >= px1) continue;
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(px0) * 4;
        if (uniform) {
            PaintSpan(row, px1 - px0, v0.color.r, v0.color.g, v0.color.b, v0.color.a);
            continue;
        }
        const float fx = static_cast<float>(px0) + 0.5f - x0, fy = sy - y0;
        if (rowUniform) {
            auto q = [&](int k) { return Clamp255(static_cast<int>(c0[k] + dx[k] * fx + dy[k] * fy + 0.5f)); };
            PaintSpan(row, px1 - px0, q(0), q(1), q(2), q(3));
            continue;
        }
        if (fadeOnly) {
            int ca = static_cast<int>((c0[3] + dx[3] * fx + dy[3] * fy) * 65536.0f) + 32768;
            const int da = static_cast<int>(dx[3] * 65536.0f);
            const int r = v0.color.r, g = v0.color.g, b = v0.color.b;
            for (int x = px0; x < px1; ++x, row += 4, ca += da) Blend(row, r, g, b, Clamp255(ca >> 16));
            continue;
        }
        int c[4], d[4];
        for (int k = 0; k < 4; ++k) {
            c[k] = static_cast<int>((c0[k] + dx[k] * fx + dy[k] * fy) * 65536.0f) + 32768;
            d[k] = static_cast<int>(dx[k] * 65536.0f);
        }
        if (opaque) {
            uint32_t* w = reinterpret_cast<uint32_t*>(row);
            for (int x = px0; x < px1; ++x) {
                *w++ = Word(Clamp255(c[0] >> 16), Clamp255(c[1] >> 16), Clamp255(c[2] >> 16));
                c[0] += d[0];
                c[1] += d[1];
                c[2] += d[2];
            }
            continue;
        }
        for (int x = px0; x < px1; ++x, row += 4) {
            Blend(row, Clamp255(c[0] >> 16), Clamp255(c[1] >> 16), Clamp255(c[2] >> 16), Clamp255(c[3] >> 16));
            for (int k = 0; k < 4; ++k) c[k] += d[k];
        }
    }
}

}  // namespace sdl
