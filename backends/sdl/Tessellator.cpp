#include "backends/sdl/Tessellator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdl {
using engine::Color;
using engine::Vec2;

SDL_Color ToSdlColor(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

namespace {
constexpr float kMiterLimit = 3.0f;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Drops repeated points (and a closing point equal to the first) so every edge has a direction.
void CleanPoints(std::span<const Vec2> in, std::vector<Vec2>& out, bool closed) {
    out.clear();
    for (Vec2 p : in) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!out.empty() && (out.back() - p).SqrLength() < 1e-8f) continue;
        out.push_back(p);
    }
    if (closed)
        while (out.size() > 1 && (out.back() - out.front()).SqrLength() < 1e-8f) out.pop_back();
}

float SqrDistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const float len2 = d.SqrLength();
    const float t = len2 > 0 ? std::clamp(Vec2::Dot(p - a, d) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + d * t)).SqrLength();
}

// Which points of a cleaned outline (or polyline) its shape needs: a run of points that each lie
// within tolerance of the segment joining the points either side of the run is drawn as that one
// segment. A curve flattened for a larger size than it is drawn at, or a straight side given in
// many points, has points that change nothing a pixel shows, and each would cost a stroke's
// segment or an edge's strip of fringe. Distances are to the segment, not its line, so an outline
// that turns back on itself keeps its tip. same(i, j): points i and j may stand in for each other
// (their colours).
// An outline that would keep fewer than three points (a shape much thinner than the tolerance)
// keeps them all, so it is drawn as before. True when a point is to be dropped.
template <typename Same>
bool KeepNeeded(std::span<const Vec2> p, bool closed, float tolerance, Same same, std::vector<uint8_t>& keep) {
    const size_t n = p.size();
    if (!(tolerance > 0) || n < 3) return false;
    const float tol2 = tolerance * tolerance;
    // A run never reaches further than this, which bounds the work on a long straight line of
    // many points (each test goes over the whole run).
    constexpr size_t kLongestRun = 32;
    // Points a+1 .. b-1 (indices taken round the outline) lie near the segment from a to b.
    // Point b-1 first, and its distance from the line before the segment's: most points of a
    // curve are not dropped, and that says so without a division.
    auto round = [n](size_t i) { return i < n ? i : i - n; };  // i < 2n
    auto fits = [&](size_t a, size_t b) {
        const size_t ia = round(a), ib = round(b);
        const Vec2 pa = p[ia], pb = p[ib], d = pb - pa;
        const float across = Cross(d, p[round(b - 1)] - pa);
        if (across * across > tol2 * d.SqrLength()) return false;
        for (size_t i = b - 1; i > a; --i) {
            const size_t k = round(i);
            if (SqrDistanceToSegment(p[k], pa, pb) > tol2 || !same(k, ia) || !same(k, ib)) return false;
        }
        return true;
    };
    // The first point dropped from a run lies near the segment joining its own neighbours;
    // most outlines have none, and this says so at a few instructions a point.
    bool any = false;
    for (size_t i = closed ? 0 : 1, end = closed ? n : n - 1; i < end && !any; ++i) {
        const Vec2 a = p[i == 0 ? n - 1 : i - 1], d = p[i + 1 == n ? 0 : i + 1] - a;
        const float across = Cross(d, p[i] - a);
        any = across * across <= tol2 * d.SqrLength();
    }
    if (!any) return false;
    keep.assign(n, 0);
    keep[0] = 1;
    const size_t last = closed ? n : n - 1;  // the run ends at the last point, or back at the first
    size_t anchor = 0, count = 1;
    for (size_t j = 1; j < last; ++j) {
        if (j + 1 - anchor <= kLongestRun && fits(anchor, j + 1)) continue;  // j lies on the way
        keep[j] = 1;
        anchor = j;
        ++count;
    }
    if (!closed) {
        keep[n - 1] = 1;
        return count + 1 < n;
    }
    // The first point was kept only because the pass started there: drop it too when it lies
    // between the last kept point and the next.
    size_t lastKept = n - 1, firstKept = 1;
    while (!keep[lastKept]) --lastKept;
    while (firstKept < n && !keep[firstKept]) ++firstKept;
    if (count > 3 && firstKept < n && lastKept > 0 && n - lastKept + firstKept <= kLongestRun &&
        fits(lastKept, n + firstKept)) {
        keep[0] = 0;
        --count;
    }
    return count >= 3 && count < n;
}

// Removes the points keep does not mark from each of the vectors, in place.
template <typename T>
void KeepMarked(std::vector<T>& v, const std::vector<uint8_t>& keep) {
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (keep[i]) v[out++] = v[i];
    v.resize(out);
}

Vec2 EdgeNormal(Vec2 a, Vec2 b, bool ccw) {
    Vec2 d = (b - a).Normalized();
    return ccw ? Vec2{d.y, -d.x} : Vec2{-d.y, d.x};
}

// The offset of a corner whose two edges have unit normals n0 and n1: moving the corner by it
// moves both edges by one unit.
// exact: false when the corner is so sharp that the offset is limited (the moved edges then no
// longer pass through the offset corner).
Vec2 Miter(Vec2 n0, Vec2 n1, bool* exact = nullptr) {
    float denom = 1.0f + Vec2::Dot(n0, n1);
    Vec2 m;
    bool ok = true;
    if (denom < 1e-3f) {
        m = n0;  // the outline turns back on itself: push along one side
        ok = false;
    } else {
        m = (n0 + n1) / denom;
    }
    float len = m.Length();
    if (len > kMiterLimit) {
        m = m * (kMiterLimit / len);
        ok = false;
    }
    if (exact) *exact = ok;
    return m;
}

SDL_FPoint Pt(Vec2 v) { return SDL_FPoint{v.x, v.y}; }

// Coverage 1 at distance `full` from the line through p with unit normal n (on the side away
// from n), 0 at distance `none` (none < full, measured the same way), linear across.
Tessellator::Ramp RampAcross(Vec2 p, Vec2 n, float none, float full) {
    // coverage(q) = (d(q) - none) / (full - none), with d(q) = -n . (q - p)
    const float k = 1.0f / (full - none);
    return Tessellator::Ramp{-n.x * k, -n.y * k, (Vec2::Dot(n, p) - none) * k, -INFINITY, INFINITY};
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}
}  // namespace

float Tessellator::SignedArea(std::span<const Vec2> p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        Vec2 u = p[i], v = p[(i + 1) % n];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

int Tessellator::CircleSegments(float radius) {
    if (!(radius > 0)) return 0;
    // Keep the chord's distance from the true circle under a quarter pixel.
    float err = std::min(0.25f / radius, 1.0f);
    int n = static_cast<int>(std::ceil(engine::kPi / std::acos(1.0f - err)));
    return std::clamp(n, 8, 180);
}

std::vector<int> Tessellator::Triangulate(std::span<const Vec2> p) {
    std::vector<int> out;
    const int n = static_cast<int>(p.size());
    if (n < 3) return out;
    float area = SignedArea(p);
    if (std::fabs(area) < 1e-6f) return out;
    const float sign = area > 0 ? 1.0f : -1.0f;

    // Convex polygons (the common case: circles, rounded boxes) are a fan.
    bool convex = true;
    for (int i = 0; i < n && convex; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        if (Cross(b - a, c - b) * sign < -1e-6f) convex = false;
    }
    if (convex) {
        // Bands from the top vertex down both sides in turn, rather than a fan: each triangle
        // spans only a few rows, which is what a scanline filler pays for.
        int top = 0;
        for (int i = 1; i < n; ++i)
            if (p[static_cast<size_t>(i)].y < p[static_cast<size_t>(top)].y) top = i;
        auto next = [n](int i) { return (i + 1) % n; };
        auto prev = [n](int i) { return (i + n - 1) % n; };
        int b = next(top), c = prev(top);
        out.insert(out.end(), {top, b, c});
        while (next(b) != c) {
            int nb = next(b), pc = prev(c);
            if (p[static_cast<size_t>(nb)].y <= p[static_cast<size_t>(pc)].y) {
                out.insert(out.end(), {b, nb, c});
                b = nb;
            } else {
                out.insert(out.end(), {b, pc, c});
                c = pc;
            }
        }
        return out;
    }

    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = i;
    int guard = n * n + 8;
    while (idx.size() > 3 && guard-- > 0) {
        bool clipped = false;
        const size_t m = idx.size();
        for (size_t k = 0; k < m; ++k) {
            int ia = idx[(k + m - 1) % m], ib = idx[k], ic = idx[(k + 1) % m];
            Vec2 a = p[static_cast<size_t>(ia)], b = p[static_cast<size_t>(ib)], c = p[static_cast<size_t>(ic)];
            float turn = Cross(b - a, c - b) * sign;
            if (turn <= 1e-9f) continue;  // reflex or flat corner: not an ear
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                int q = idx[j];
                if (q == ia || q == ib || q == ic) continue;
                Vec2 pq = p[static_cast<size_t>(q)];
                if (pq == a || pq == b || pq == c) continue;
                if (InTriangle(pq, a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(k));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Self-touching or self-crossing outline: drop a flat corner if there is one,
            // otherwise finish with a fan so something sensible is drawn.
            bool dropped = false;
            for (size_t k = 0; k < idx.size(); ++k) {
                size_t mm = idx.size();
                Vec2 a = p[static_cast<size_t>(idx[(k + mm - 1) % mm])], b = p[static_cast<size_t>(idx[k])],
                     c = p[static_cast<size_t>(idx[(k + 1) % mm])];
                if (std::fabs(Cross(b - a, c - b)) <= 1e-9f) {
                    idx.erase(idx.begin() + static_cast<long>(k));
                    dropped = true;
                    break;
                }
            }
            if (!dropped) {
                for (size_t k = 1; k + 1 < idx.size(); ++k) out.insert(out.end(), {idx[0], idx[k], idx[k + 1]});
                return out;
            }
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

int Tessellator::AddVertex(Vec2 p, SDL_Color c) {
    SDL_Vertex v;
    v.position = SDL_FPoint{p.x, p.y};
    v.color = c;
    v.tex_coord = SDL_FPoint{0, 0};
    vertices.push_back(v);
    return static_cast<int>(vertices.size()) - 1;
}

void Tessellator::FillPolygon(std::span<const Vec2> points, Color color) {
    Color one[1] = {color};
    FillPolygon(points, std::span<const Color>(one, 1));
}

void Tessellator::FillPolygon(std::span<const Vec2> points, std::span<const Color> colors) {
    if (colors.empty()) return;
    // Clean the outline, keeping each kept point's colour.
    scratch_.clear();
    colours_.clear();
    exactColours_.clear();
    const bool perPoint = colors.size() == points.size();
    for (size_t i = 0; i < points.size(); ++i) {
        Vec2 p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!scratch_.empty() && (scratch_.back() - p).SqrLength() < 1e-8f) continue;
        scratch_.push_back(p);
        const Color c = perPoint ? colors[i] : colors[0];
        colours_.push_back(ToSdlColor(c));
        exactColours_.push_back(c);
    }
    while (scratch_.size() > 1 && (scratch_.back() - scratch_.front()).SqrLength() < 1e-8f) {
        scratch_.pop_back();
        colours_.pop_back();
        exactColours_.pop_back();
    }
    if (KeepNeeded(scratch_, true, straighten,
                   [&](size_t i, size_t j) { return std::memcmp(&colours_[i], &colours_[j], sizeof(SDL_Color)) == 0; }, keep_)) {
        KeepMarked(scratch_, keep_);
        KeepMarked(colours_, keep_);
        KeepMarked(exactColours_, keep_);
    }
    const size_t n = scratch_.size();
    if (n < 3) return;
    float area = SignedArea(scratch_);
    if (std::fabs(area) < 1e-4f) return;
    const bool ccw = area > 0;
    bool allClear = std::all_of(colours_.begin(), colours_.end(), [](SDL_Color c) { return c.a == 0; });
    if (allClear) return;

    const int first = static_cast<int>(vertices.size());
    if (feather <= 0) {
        auto tris = Triangulate(scratch_);
        if (tris.empty()) return;
        for (size_t i = 0; i < n; ++i) AddVertex(scratch_[i], colours_[i]);
        for (int t : tris) indices.push_back(first + t);
        return;
    }
    // The inside is pulled in by half the fringe, the fringe reaches half of it outwards, so the
    // shape keeps its size on screen.
    scratch2_.resize(n);
    exact_.assign(n, true);
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = scratch_[(i + n - 1) % n], cur = scratch_[i], next = scratch_[(i + 1) % n];
        bool exact = true;
        scratch2_[i] = Miter(EdgeNormal(prev, cur, ccw), EdgeNormal(cur, next, ccw), &exact);
        exact_[i] = exact;
    }
    const bool oneColour = std::all_of(colours_.begin(), colours_.end(),
                                       [&](SDL_Color c) { return std::memcmp(&c, &colours_[0], sizeof c) == 0; });
    Gradient gradient{};
    const bool graded = usePieces && !oneColour && VerticalGradient(gradient);
    if (usePieces && (oneColour || graded) && AddConvexPiece(colours_[0], graded ? &gradient : nullptr, ccw)) return;
    auto tris = Triangulate(scratch_);
    if (tris.empty()) return;
    const float half = feather * 0.5f;
    for (size_t i = 0; i < n; ++i) AddVertex(scratch_[i] - scratch2_[i] * half, colours_[i]);
    for (int t : tris) indices.push_back(first + t);
    AddFringe(scratch_, colours_, first, ccw, graded ? &gradient : nullptr);
}

bool Tessellator::VerticalGradient(Gradient& g) const {
    const size_t n = scratch_.size();
    if (n < 2 || exactColours_.size() != n) return false;
    size_t lo = 0, hi = 0;
    for (size_t i = 1; i < n; ++i) {
        if (scratch_[i].y < scratch_[lo].y) lo = i;
        if (scratch_[i].y > scratch_[hi].y) hi = i;
    }
    const float dy = scratch_[hi].y - scratch_[lo].y;
    if (!(dy > 1e-3f)) return false;
    auto channels = [](Color c, float (&out)[4]) {
        const float v[4] = {c.r, c.g, c.b, c.a};
        for (int k = 0; k < 4; ++k) out[k] = std::clamp(v[k], 0.0f, 1.0f) * 255.0f;
    };
    float top[4], bottom[4];
    channels(exactColours_[lo], top);
    channels(exactColours_[hi], bottom);
    g.y = scratch_[lo].y;
    for (int k = 0; k < 4; ++k) {
        g.at[k] = top[k];
        g.perRow[k] = (bottom[k] - top[k]) / dy;
    }
    // A fringe's triangles fade a changing alpha along an edge in their own way, which one
    // coverage times the row's alpha would not repeat: the alpha must be the same throughout.
    if (g.perRow[3] != 0) return false;
    // Every point's colour on that line (a twentieth of a step of rounding aside).
    for (size_t i = 0; i < n; ++i) {
        float c[4];
        channels(exactColours_[i], c);
        for (int k = 0; k < 4; ++k)
            if (!(std::fabs(g.at[k] + g.perRow[k] * (scratch_[i].y - g.y) - c[k]) <= 0.05f)) return false;
    }
    return true;
}

// Adds the outer ring of a polygon whose inner ring starts at firstIndex.
void Tessellator::AddFringe(std::span<const Vec2> pts, std::span<const SDL_Color> cols, int firstIndex, bool ccw,
                            const Gradient* gradient) {
    const size_t n = pts.size();
    const float half = feather * 0.5f;
    // Each edge's strip has one colour (or one changing only with y) fading outwards when the
    // shape has.
    const bool quads = usePieces && exact_.size() == n &&
                       (gradient || std::all_of(cols.begin(), cols.end(),
                                                [&](SDL_Color c) { return std::memcmp(&c, &cols[0], sizeof c) == 0; }));
    const int outer = static_cast<int>(vertices.size());
    for (size_t i = 0; i < n; ++i) {
        SDL_Color c = cols[i];
        c.a = 0;
        AddVertex(pts[i] + scratch2_[i] * half, c);
    }
    for (size_t i = 0; i < n; ++i) {
        int j = static_cast<int>((i + 1) % n), ii = static_cast<int>(i);
        const size_t jj = static_cast<size_t>(j);
        float len = (pts[jj] - pts[i]).Length();
        int pieces = maxPiece > 0 ? static_cast<int>(std::ceil(len / maxPiece)) : 1;
        if (pieces <= 1 && quads && exact_[i] && exact_[jj]) {
            const SDL_FPoint q[4] = {vertices[static_cast<size_t>(firstIndex + ii)].position,
                                     vertices[static_cast<size_t>(firstIndex + j)].position,
                                     vertices[static_cast<size_t>(outer + j)].position,
                                     vertices[static_cast<size_t>(outer + ii)].position};
            const Ramp ramp[1] = {RampAcross(pts[i], EdgeNormal(pts[i], pts[jj], ccw), -half, half)};
            if (AddQuadPiece(q, ramp, cols[i], gradient)) continue;
        }
        if (pieces <= 1) {
            indices.insert(indices.end(), {firstIndex + ii, firstIndex + j, outer + j, firstIndex + ii, outer + j, outer + ii});
            continue;
        }
        // Points along the inner and outer edges, so the strip stays exactly on the edge.
        int prevIn = firstIndex + ii, prevOut = outer + ii;
        const SDL_Vertex vi0 = vertices[static_cast<size_t>(firstIndex + ii)], vi1 = vertices[static_cast<size_t>(firstIndex + j)];
        const SDL_Vertex vo0 = vertices[static_cast<size_t>(outer + ii)], vo1 = vertices[static_cast<size_t>(outer + j)];
        for (int k = 1; k <= pieces; ++k) {
            int in, out;
            if (k == pieces) {
                in = firstIndex + j;
                out = outer + j;
            } else {
                float t = static_cast<float>(k) / static_cast<float>(pieces);
                auto lerp = [t](const SDL_Vertex& a, const SDL_Vertex& b) {
                    Vec2 p{a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t};
                    auto ch = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(x + (static_cast<float>(y) - x) * t + 0.5f); };
                    return std::make_pair(p, SDL_Color{ch(a.color.r, b.color.r), ch(a.color.g, b.color.g),
                                                       ch(a.color.b, b.color.b), ch(a.color.a, b.color.a)});
                };
                auto [pi, ci] = lerp(vi0, vi1);
                auto [po, co] = lerp(vo0, vo1);
                in = AddVertex(pi, ci);
                out = AddVertex(po, co);
            }
            indices.insert(indices.end(), {prevIn, in, out, prevIn, out, prevOut});
            prevIn = in;
            prevOut = out;
        }
    }
}

bool Tessellator::AddConvexPiece(SDL_Color color, const Gradient* gradient, bool ccw) {
    const size_t n = scratch_.size();
    const float sign = ccw ? 1.0f : -1.0f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = scratch_[i], b = scratch_[(i + 1) % n], c = scratch_[(i + 2) % n];
        if (Cross(b - a, c - b) * sign < -1e-6f) return false;  // not convex
        if (!exact_[i]) return false;
    }
    const float half = feather * 0.5f;
    // The pulled-in outline must keep every edge's direction (a shape thinner than the fringe
    // turns it inside out, and its triangles then cover what a single coverage cannot say).
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        Vec2 in0 = scratch_[i] - scratch2_[i] * half, in1 = scratch_[j] - scratch2_[j] * half;
        if (!(Vec2::Dot(in1 - in0, scratch_[j] - scratch_[i]) > 0)) return false;
    }
    // The piece is the outer outline; inside it the coverage is the least of the edges' ramps:
    // in each edge's strip of fringe that edge's ramp is the least, inside all of them it is 1.
    const uint32_t firstPoint = static_cast<uint32_t>(piecePoints.size()), firstRamp = static_cast<uint32_t>(pieceRamps.size());
    for (size_t i = 0; i < n; ++i) piecePoints.push_back(Pt(scratch_[i] + scratch2_[i] * half));
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        Ramp r = RampAcross(scratch_[i], EdgeNormal(scratch_[i], scratch_[j], ccw), -half, half);
        // The rows of the edge's strip (its four corners), with a margin for rounding.
        const float ys[4] = {scratch_[i].y - scratch2_[i].y * half, scratch_[i].y + scratch2_[i].y * half,
                             scratch_[j].y - scratch2_[j].y * half, scratch_[j].y + scratch2_[j].y * half};
        r.y0 = std::min({ys[0], ys[1], ys[2], ys[3]}) - 0.5f;
        r.y1 = std::max({ys[0], ys[1], ys[2], ys[3]}) + 0.5f;
        pieceRamps.push_back(r);
    }
    pieces.push_back(Piece{indices.size(), firstPoint, static_cast<uint32_t>(n), firstRamp, static_cast<uint32_t>(n), color,
                           gradient != nullptr, gradient ? *gradient : Gradient{}});
    return true;
}

bool Tessellator::AddQuadPiece(const SDL_FPoint (&q)[4], std::span<const Ramp> ramps, SDL_Color color, const Gradient* gradient) {
    // Strictly convex, either winding; anything else (a strip folded over at a sharp turn) stays
    // triangles.
    float sign = 0;
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint a = q[i], b = q[(i + 1) % 4], c = q[(i + 2) % 4];
        const float cr = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (!std::isfinite(cr) || std::fabs(cr) < 1e-6f) return false;
        if (sign == 0) sign = cr > 0 ? 1.0f : -1.0f;
        else if (cr * sign < 0) return false;
    }
    const uint32_t firstPoint = static_cast<uint32_t>(piecePoints.size()), firstRamp = static_cast<uint32_t>(pieceRamps.size());
    piecePoints.insert(piecePoints.end(), q, q + 4);
    pieceRamps.insert(pieceRamps.end(), ramps.begin(), ramps.end());
    pieces.push_back(Piece{indices.size(), firstPoint, 4, firstRamp, static_cast<uint32_t>(ramps.size()), color,
                           gradient != nullptr, gradient ? *gradient : Gradient{}});
    return true;
}

void Tessellator::StrokePolyline(std::span<const Vec2> points, float width, Color color, bool closed) {
    if (!(width > 0) || color.a <= 0) return;
    CleanPoints(points, scratch_, closed);
    if (KeepNeeded(scratch_, closed, straighten, [](size_t, size_t) { return true; }, keep_)) KeepMarked(scratch_, keep_);
    if (maxPiece > 0 && scratch_.size() >= 2) {
        // Straight points along long segments; the miters there are flat.
        scratch2_.clear();
        const size_t m = scratch_.size(), segs = closed ? m : m - 1;
        for (size_t i = 0; i < segs; ++i) {
            Vec2 a = scratch_[i], b = scratch_[(i + 1) % m];
            int pieces = std::max(1, static_cast<int>(std::ceil((b - a).Length() / maxPiece)));
            for (int k = 0; k < pieces; ++k) scratch2_.push_back(Vec2::Lerp(a, b, static_cast<float>(k) / static_cast<float>(pieces)));
        }
        if (!closed) scratch2_.push_back(scratch_.back());
        scratch_.swap(scratch2_);
    }
    const size_t n = scratch_.size();
    if (n < 2) return;
    if (closed && n < 3) closed = false;
    // Lines thinner than a pixel are drawn one pixel wide and fainter.
    if (width < 1.0f) {
        color.a *= width;
        width = 1.0f;
    }
    const SDL_Color solid = ToSdlColor(color);
    SDL_Color clear = solid;
    clear.a = 0;
    const float f = std::max(feather, 0.0f);
    const float core = std::max(width * 0.5f - f * 0.5f, 0.0f);
    const float edge = width * 0.5f + f * 0.5f;

    // Left-hand normals (as if the line ran counter-clockwise round a shape).
    const int first = static_cast<int>(vertices.size());
    exact_.assign(n, true);
    for (size_t i = 0; i < n; ++i) {
        Vec2 m;
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        Vec2 cur = scratch_[i];
        if (hasPrev && hasNext) {
            bool exact = true;
            m = Miter(EdgeNormal(scratch_[(i + n - 1) % n], cur, true), EdgeNormal(cur, scratch_[(i + 1) % n], true), &exact);
            exact_[i] = exact;
        } else if (hasNext) {
            m = EdgeNormal(cur, scratch_[i + 1], true);
        } else {
            m = EdgeNormal(scratch_[i - 1], cur, true);
        }
        AddVertex(cur + m * edge, clear);
        AddVertex(cur + m * core, solid);
        AddVertex(cur - m * core, solid);
        AddVertex(cur - m * edge, clear);
    }
    const size_t segs = closed ? n : n - 1;
    for (size_t s = 0; s < segs; ++s) {
        int a = first + static_cast<int>(s * 4), b = first + static_cast<int>(((s + 1) % n) * 4);
        const size_t sa = s, sb = (s + 1) % n;
        if (usePieces && exact_[sa] && exact_[sb]) {
            // The segment's three strips as one piece: covered across the core, fading to either side.
            const auto at = [&](int k) { return vertices[static_cast<size_t>(k)].position; };
            const SDL_FPoint q[4] = {at(a), at(b), at(b + 3), at(a + 3)};
            const Vec2 nrm = EdgeNormal(scratch_[sa], scratch_[sb], true);
            const Ramp ramps[2] = {RampAcross(scratch_[sa], nrm, -edge, -core), RampAcross(scratch_[sa], nrm * -1.0f, -edge, -core)};
            if (AddQuadPiece(q, std::span<const Ramp>(ramps, f > 0 ? 2 : 0), solid)) continue;
        }
        for (int k = 0; k < 3; ++k) {
            if (f <= 0 && k != 1) continue;
            indices.insert(indices.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
        }
    }
}

void Tessellator::FillOutlined(std::span<const Vec2> points, Color fill, float width, Color line) {
    if (OutlinedAsTwoFills(points, fill, width, line)) return;
    FillPolygon(points, fill);
    StrokePolyline(points, width, line, true);
}

bool Tessellator::OutlinedAsTwoFills(std::span<const Vec2> points, Color fill, float width, Color line) {
    if (maxPiece > 0) return false;
    // Opaque, so the line's colour under the fill's shows nowhere but where the line lies.
    const SDL_Color fillColour = ToSdlColor(fill), lineColour = ToSdlColor(line);
    if (fillColour.a != 255 || lineColour.a != 255) return false;
    // The line's inner fringe fades into the fill's as it fades over the fill. A line narrower
    // than two fringes leaves the fill's own fringe showing through its outer half, which the
    // two fills leave out: at a line one fringe wide that is at most a sixteenth of the fill's
    // difference from what lies behind. Narrower still (or under a pixel), the line is drawn
    // fainter.
    const float f = std::max(feather, 0.0f);
    if (!(width >= std::max(f, 1.0f)) || !std::isfinite(width)) return false;
    CleanPoints(points, outline_, true);
    if (KeepNeeded(outline_, true, straighten, [](size_t, size_t) { return true; }, keep_)) KeepMarked(outline_, keep_);
    const size_t n = outline_.size();
    if (n < 3) return false;
    const float area = SignedArea(outline_);
    if (!(std::fabs(area) >= 1e-4f)) return false;
    const bool ccw = area > 0;
    const float sign = ccw ? 1.0f : -1.0f;
    // Convex, and each outward miter exact: a limited one would cut the line's corner off, as
    // the line's own segments do not.
    scratch2_.resize(n);
    exact_.assign(n, true);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = outline_[i], b = outline_[(i + 1) % n], c = outline_[(i + 2) % n];
        if (Cross(b - a, c - b) * sign < -1e-6f) return false;
        bool exact = true;
        scratch2_[i] = Miter(EdgeNormal(outline_[(i + n - 1) % n], a, ccw), EdgeNormal(a, b, ccw), &exact);
        if (!exact) return false;
    }
    // The line's inner edge (its fringe's too) must keep every edge's direction: a shape
    // narrower than its line has no inside left, and the line's segments then overlap there.
    const float half = width * 0.5f, inner = half + f * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vec2 a = outline_[i] - scratch2_[i] * inner, b = outline_[j] - scratch2_[j] * inner;
        if (!(Vec2::Dot(b - a, outline_[j] - outline_[i]) > 0)) return false;
    }
    outer_.resize(n);
    inner_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        outer_[i] = outline_[i] + scratch2_[i] * half;
        inner_[i] = outline_[i] - scratch2_[i] * half;
    }
    if (!usePieces) {
        // Triangles (a GPU's): two fills, a third fewer points than the fill and the stroke.
        FillPolygon(outer_, line);
        FillPolygon(inner_, fill);
        return true;
    }
    if (!(f > 0)) return false;
    // Pieces: the miters are the outline's, which the offset outlines share.
    const size_t piecesAt = pieces.size(), pointsAt = piecePoints.size(), rampsAt = pieceRamps.size();
    scratch_ = outer_;
    if (!AddConvexPiece(lineColour, nullptr, ccw)) return false;
    scratch_ = inner_;
    if (AddConvexPiece(fillColour, nullptr, ccw)) return true;
    pieces.resize(piecesAt);
    piecePoints.resize(pointsAt);
    pieceRamps.resize(rampsAt);
    return false;
}

void Tessellator::FillCircle(Vec2 center, float radius, Color color) {
    int segs = CircleSegments(radius);
    if (segs == 0) return;
    scratch2_.resize(static_cast<size_t>(segs));
    std::vector<Vec2> pts(static_cast<size_t>(segs));
    for (int i = 0; i < segs; ++i) {
        float a = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(segs);
        pts[static_cast<size_t>(i)] = center + Vec2{std::cos(a), std::sin(a)} * radius;
    }
    FillPolygon(pts, color);
}

void Tessellator::FillRect(const engine::Rect& r, Color top, Color bottom) {
    if (!(r.w > 0) || !(r.h > 0)) return;
    SDL_Color t = ToSdlColor(top), b = ToSdlColor(bottom);
    if (t.a == 0 && b.a == 0) return;
    int i = AddVertex({r.x, r.y}, t);
    AddVertex({r.x + r.w, r.y}, t);
    AddVertex({r.x + r.w, r.y + r.h}, b);
    AddVertex({r.x, r.y + r.h}, b);
    indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

}  // namespace sdl
