#include "backends/sdl/Tessellator.h"

#include <algorithm>
#include <cmath>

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

Vec2 EdgeNormal(Vec2 a, Vec2 b, bool ccw) {
    Vec2 d = (b - a).Normalized();
    return ccw ? Vec2{d.y, -d.x} : Vec2{-d.y, d.x};
}

// The offset of a corner whose two edges have unit normals n0 and n1: moving the corner by it
// moves both edges by one unit.
Vec2 Miter(Vec2 n0, Vec2 n1) {
    float denom = 1.0f + Vec2::Dot(n0, n1);
    Vec2 m;
    if (denom < 1e-3f) {
        m = n0;  // the outline turns back on itself: push along one side
    } else {
        m = (n0 + n1) / denom;
    }
    float len = m.Length();
    if (len > kMiterLimit) m = m * (kMiterLimit / len);
    return m;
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
    const bool perPoint = colors.size() == points.size();
    for (size_t i = 0; i < points.size(); ++i) {
        Vec2 p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!scratch_.empty() && (scratch_.back() - p).SqrLength() < 1e-8f) continue;
        scratch_.push_back(p);
        colours_.push_back(ToSdlColor(perPoint ? colors[i] : colors[0]));
    }
    while (scratch_.size() > 1 && (scratch_.back() - scratch_.front()).SqrLength() < 1e-8f) {
        scratch_.pop_back();
        colours_.pop_back();
    }
    const size_t n = scratch_.size();
    if (n < 3) return;
    float area = SignedArea(scratch_);
    if (std::fabs(area) < 1e-4f) return;
    const bool ccw = area > 0;
    bool allClear = std::all_of(colours_.begin(), colours_.end(), [](SDL_Color c) { return c.a == 0; });
    if (allClear) return;

    auto tris = Triangulate(scratch_);
    if (tris.empty()) return;

    const int first = static_cast<int>(vertices.size());
    if (feather <= 0) {
        for (size_t i = 0; i < n; ++i) AddVertex(scratch_[i], colours_[i]);
        for (int t : tris) indices.push_back(first + t);
        return;
    }
    // The inside is pulled in by half the fringe, the fringe reaches half of it outwards, so the
    // shape keeps its size on screen.
    scratch2_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = scratch_[(i + n - 1) % n], cur = scratch_[i], next = scratch_[(i + 1) % n];
        scratch2_[i] = Miter(EdgeNormal(prev, cur, ccw), EdgeNormal(cur, next, ccw));
    }
    const float half = feather * 0.5f;
    for (size_t i = 0; i < n; ++i) AddVertex(scratch_[i] - scratch2_[i] * half, colours_[i]);
    for (int t : tris) indices.push_back(first + t);
    AddFringe(scratch_, colours_, first, ccw);
}

// Adds the outer ring of a polygon whose inner ring starts at firstIndex.
void Tessellator::AddFringe(std::span<const Vec2> pts, std::span<const SDL_Color> cols, int firstIndex, bool) {
    const size_t n = pts.size();
    const float half = feather * 0.5f;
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

void Tessellator::StrokePolyline(std::span<const Vec2> points, float width, Color color, bool closed) {
    if (!(width > 0) || color.a <= 0) return;
    CleanPoints(points, scratch_, closed);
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
    for (size_t i = 0; i < n; ++i) {
        Vec2 m;
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        Vec2 cur = scratch_[i];
        if (hasPrev && hasNext) {
            m = Miter(EdgeNormal(scratch_[(i + n - 1) % n], cur, true), EdgeNormal(cur, scratch_[(i + 1) % n], true));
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
        for (int k = 0; k < 3; ++k) {
            if (f <= 0 && k != 1) continue;
            indices.insert(indices.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
        }
    }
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
