#include "engine/render/DrawList.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/render/PictureBounds.h"

namespace engine {
namespace {

// Past this many changed rectangles (a figure's every part moves) they are first gathered on a
// grid of tiles this many pixels wide: merging them one by one would cost more than a few
// extra pixels.
constexpr size_t kMaxRects = 48;
constexpr int kTile = 32;
// Changes over this share of the screen redraw all of it (one pass is cheaper than several).
constexpr float kWholeShare = 0.5f;
// Rectangles kept apart after merging; the closest are merged beyond it.
constexpr size_t kMaxAreas = 8;
// How far ahead two lists that part are searched for where they meet again.
constexpr size_t kLookAhead = 24;

struct Box {
    int x0, y0, x1, y1;  // x1, y1 exclusive
    long long Area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Touches(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    Box Union(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.color == b.color && a.align == b.align && a.outline == b.outline &&
           a.outlineColor == b.outlineColor && a.bold == b.bold && a.rotation == b.rotation;
}

// A picture's scale, turn and slant; where it stands is compared apart.
bool SameLinear(const Affine& a, const Affine& b) { return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d; }

// Whole pixels covering r (a pixel more on each side for the rounding of clips and text
// placement), within the screen; false when nothing of it is on screen.
bool ToBox(const Rect& r, Vec2 screen, Box& out) {
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) {
        out = {0, 0, static_cast<int>(std::ceil(screen.x)), static_cast<int>(std::ceil(screen.y))};
        return true;
    }
    const float sw = std::ceil(screen.x), sh = std::ceil(screen.y);
    out.x0 = static_cast<int>(std::clamp(std::floor(r.x) - 1, 0.0f, sw));
    out.y0 = static_cast<int>(std::clamp(std::floor(r.y) - 1, 0.0f, sh));
    out.x1 = static_cast<int>(std::clamp(std::ceil(r.x + r.w) + 1, 0.0f, sw));
    out.y1 = static_cast<int>(std::clamp(std::ceil(r.y + r.h) + 1, 0.0f, sh));
    return !out.Empty();
}

// Merges until no two rectangles touch (so no pixel is redrawn twice) and at most kMaxAreas
// are left, the pair whose union adds the fewest pixels first.
std::vector<Box> Merge(std::vector<Box> boxes) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (boxes[i].Touches(boxes[j])) {
                    boxes[i] = boxes[i].Union(boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
        if (!merged && boxes.size() > kMaxAreas) {
            size_t bi = 0, bj = 1;
            long long best = -1;
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    long long grow = boxes[i].Union(boxes[j]).Area() - boxes[i].Area() - boxes[j].Area();
                    if (best < 0 || grow < best) best = grow, bi = i, bj = j;
                }
            boxes[bi] = boxes[bi].Union(boxes[bj]);
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
            merged = true;
        }
    }
    return boxes;
}

// The tiles the boxes touch, as runs of tiles along each row, runs of the same columns in
// rows one after another joined.
std::vector<Box> Coarsen(const std::vector<Box>& boxes, int width, int height) {
    const int cols = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    std::vector<uint8_t> dirty(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    for (const Box& b : boxes)
        for (int ty = b.y0 / kTile; ty <= (b.y1 - 1) / kTile && ty < rows; ++ty)
            for (int tx = b.x0 / kTile; tx <= (b.x1 - 1) / kTile && tx < cols; ++tx)
                dirty[static_cast<size_t>(ty) * static_cast<size_t>(cols) + static_cast<size_t>(tx)] = 1;
    std::vector<Box> out;
    std::vector<size_t> lastRow, thisRow;  // indices into out of the runs ending at the row above
    for (int ty = 0; ty < rows; ++ty) {
        thisRow.clear();
        for (int tx = 0; tx < cols;) {
            if (!dirty[static_cast<size_t>(ty) * static_cast<size_t>(cols) + static_cast<size_t>(tx)]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < cols && dirty[static_cast<size_t>(ty) * static_cast<size_t>(cols) + static_cast<size_t>(end)]) ++end;
            const Box run{tx * kTile, ty * kTile, std::min(end * kTile, width), std::min((ty + 1) * kTile, height)};
            size_t joined = out.size();
            for (size_t k : lastRow)
                if (out[k].x0 == run.x0 && out[k].x1 == run.x1) joined = k;
            if (joined < out.size()) {
                out[joined].y1 = run.y1;
            } else {
                out.push_back(run);
            }
            thisRow.push_back(joined);
            tx = end;
        }
        std::swap(lastRow, thisRow);
    }
    return out;
}

}  // namespace

// --- recording

namespace {
// An origin is the generation above the call's place: a list this long is far beyond any frame,
// and its later calls get no origin (they are then compared by their values).
constexpr int kPlaceBits = 24;
}  // namespace

uint64_t DrawList::NewGeneration() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void DrawList::Clear() {
    generation_ = NewGeneration();
    calls_.clear();
    points_.clear();
    colors_.clear();
    texts_.clear();
    painters_.clear();
}

Vec2 DrawList::ScreenSize() const { return measure_ ? measure_->ScreenSize() : size_; }

Vec2 DrawList::MeasureText(const std::string& utf8, const TextStyle& style) {
    return measure_ ? measure_->MeasureText(utf8, style) : Vec2{};
}

void DrawList::BeginFrame(Color clear) {
    Clear();
    clear_ = clear;
    size_ = ScreenSize();
}

DrawList::Call& DrawList::Add(Op op) {
    const uint64_t place = calls_.size();
    Call& c = calls_.emplace_back(op);
    if (place >> kPlaceBits == 0) c.origin = generation_ << kPlaceBits | place;
    return c;
}

DrawList::Call& DrawList::AddWithPoints(Op op, std::span<const Vec2> points) {
    Call& c = Add(op);
    c.first = static_cast<uint32_t>(points_.size());
    c.count = static_cast<uint32_t>(points.size());
    points_.insert(points_.end(), points.begin(), points.end());
    return c;
}

void DrawList::FillPolygon(std::span<const Vec2> points, Color color) { AddWithPoints(Op::Polygon, points).color = color; }

void DrawList::FillPolygonColors(std::span<const Vec2> points, std::span<const Color> colors) {
    Call& c = AddWithPoints(Op::PolygonColors, points);
    // The colours start where the points do; a short list of colours is padded so both line up.
    colors_.resize(c.first);
    colors_.insert(colors_.end(), colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(std::min(colors.size(), points.size())));
    c.width = static_cast<float>(std::min(colors.size(), points.size()));
}

void DrawList::StrokePolyline(std::span<const Vec2> points, float width, Color color, bool closed) {
    Call& c = AddWithPoints(Op::Polyline, points);
    c.color = color;
    c.width = width;
    c.closed = closed;
}

void DrawList::FillOutlined(std::span<const Vec2> points, Color fill, float width, Color line) {
    Call& c = AddWithPoints(Op::Outlined, points);
    c.color = fill;
    c.color2 = line;
    c.width = width;
    c.closed = true;
}

void DrawList::FillCircle(Vec2 center, float radius, Color color) {
    Call& c = Add(Op::Circle);
    c.rect = Rect{center.x, center.y, radius, 0};
    c.color = color;
}

void DrawList::FillRect(const Rect& r, Color color) {
    Call& c = Add(Op::Rect);
    c.rect = r;
    c.color = color;
}

void DrawList::FillVerticalGradient(const Rect& r, Color top, Color bottom) {
    Call& c = Add(Op::Gradient);
    c.rect = r;
    c.color = top;
    c.color2 = bottom;
}

void DrawList::DrawText(const std::string& utf8, Vec2 pos, const TextStyle& style) {
    Call& c = Add(Op::Text);
    c.first = static_cast<uint32_t>(texts_.size());
    c.pos = pos;
    c.style = style;
    texts_.push_back(utf8);
}

void DrawList::PushClip(const Rect& r) {
    Add(Op::PushClip).rect = r;
}

void DrawList::PopClip() { Add(Op::PopClip); }

void DrawList::DrawPicture(uint64_t key, const Affine& box, Color tint, const Painter& paint) {
    Call& c = Add(Op::Picture);
    c.first = static_cast<uint32_t>(painters_.size());
    c.key = key;
    c.box = box;
    c.color = tint;
    painters_.push_back(paint);
}

void DrawList::CopyCalls(const DrawList& from, size_t first, size_t count) {
    const size_t end = std::min(first + count, from.calls_.size());
    if (first >= end) return;
    const size_t at = calls_.size();
    calls_.insert(calls_.end(), from.calls_.begin() + static_cast<std::ptrdiff_t>(first),
                  from.calls_.begin() + static_cast<std::ptrdiff_t>(end));
    // A run's points lie together, in the order of its calls: each list adds them so.
    auto hasPoints = [](Op op) { return op == Op::Polygon || op == Op::PolygonColors || op == Op::Polyline || op == Op::Outlined; };
    size_t pointsFrom = SIZE_MAX, pointsTo = 0;
    for (size_t i = first; i < end; ++i)
        if (const Call& c = from.calls_[i]; hasPoints(c.op)) {
            pointsFrom = std::min<size_t>(pointsFrom, c.first);
            pointsTo = std::max<size_t>(pointsTo, size_t{c.first} + c.count);
        }
    const auto shift = static_cast<uint32_t>(points_.size() - (pointsFrom == SIZE_MAX ? 0 : pointsFrom));
    if (pointsFrom < pointsTo)
        points_.insert(points_.end(), from.points_.begin() + static_cast<std::ptrdiff_t>(pointsFrom),
                       from.points_.begin() + static_cast<std::ptrdiff_t>(pointsTo));
    for (size_t k = at; k < calls_.size(); ++k) {
        Call& c = calls_[k];
        const uint32_t was = c.first;
        if (hasPoints(c.op)) {
            c.first = was + shift;
            if (c.op == Op::PolygonColors) {
                const auto n = static_cast<std::ptrdiff_t>(c.width);
                colors_.resize(c.first);
                colors_.insert(colors_.end(), from.colors_.begin() + was, from.colors_.begin() + was + n);
            }
        } else if (c.op == Op::Text) {
            c.first = static_cast<uint32_t>(texts_.size());
            texts_.push_back(from.texts_[was]);
        } else if (c.op == Op::Picture) {
            c.first = static_cast<uint32_t>(painters_.size());
            painters_.push_back(from.painters_[was]);
        }
    }
}

// --- replaying

void DrawList::ReplayCall(const Call& c, Renderer& out) const {
    std::span<const Vec2> pts(points_.data() + c.first, c.count);
    switch (c.op) {
        case Op::Polygon: out.FillPolygon(pts, c.color); break;
        case Op::PolygonColors:
            out.FillPolygonColors(pts, std::span<const Color>(colors_.data() + c.first, static_cast<size_t>(c.width)));
            break;
        case Op::Polyline: out.StrokePolyline(pts, c.width, c.color, c.closed); break;
        case Op::Outlined: out.FillOutlined(pts, c.color, c.width, c.color2); break;
        case Op::Circle: out.FillCircle({c.rect.x, c.rect.y}, c.rect.w, c.color); break;
        case Op::Rect: out.FillRect(c.rect, c.color); break;
        case Op::Gradient: out.FillVerticalGradient(c.rect, c.color, c.color2); break;
        case Op::Text: out.DrawText(texts_[c.first], c.pos, c.style); break;
        case Op::PushClip: out.PushClip(c.rect); break;
        case Op::PopClip: out.PopClip(); break;
        case Op::Picture: out.DrawPicture(c.key, c.box, c.color, painters_[c.first]); break;
    }
}

void DrawList::Replay(Renderer& out, size_t from, size_t to) const {
    to = std::min(to, calls_.size());
    for (size_t i = from; i < to; ++i) ReplayCall(calls_[i], out);
}

size_t DrawList::Unclipped(size_t n) const {
    n = std::min(n, calls_.size());
    size_t best = 0;
    int depth = 0;
    for (size_t i = 0; i < n; ++i) {
        if (calls_[i].op == Op::PushClip) ++depth;
        else if (calls_[i].op == Op::PopClip) --depth;
        if (depth == 0) best = i + 1;
    }
    return best;
}

// --- comparing

bool DrawList::SameCall(const Call& a, const DrawList& other, const Call& b, float tolerance) const {
    if (a.origin != 0 && a.origin == b.origin) return true;  // one recording and its copies
    if (a.op != b.op) return false;
    auto near = [tolerance](float p, float q) { return p == q || std::fabs(p - q) <= tolerance; };
    auto nearPoint = [&](Vec2 p, Vec2 q) { return near(p.x, q.x) && near(p.y, q.y); };
    auto nearRect = [&](const Rect& p, const Rect& q) {
        if (tolerance == 0) return p == q;
        return near(p.x, q.x) && near(p.y, q.y) && near(p.x + p.w, q.x + q.w) && near(p.y + p.h, q.y + q.h);
    };
    auto samePoints = [&] {
        if (a.count != b.count) return false;
        // Exactly: the same bits are the same place (a zero of the other sign then counts as a
        // change, which only redraws a few pixels more).
        if (tolerance == 0)
            return a.count == 0 ||
                   std::memcmp(points_.data() + a.first, other.points_.data() + b.first, a.count * sizeof(Vec2)) == 0;
        return std::equal(points_.begin() + a.first, points_.begin() + a.first + a.count,
                          other.points_.begin() + b.first, nearPoint);
    };
    switch (a.op) {
        case Op::Polygon: return a.color == b.color && samePoints();
        case Op::PolygonColors: {
            const auto n = static_cast<std::ptrdiff_t>(a.width);
            return a.width == b.width && samePoints() &&
                   std::equal(colors_.begin() + a.first, colors_.begin() + a.first + n, other.colors_.begin() + b.first);
        }
        case Op::Polyline:
            return a.color == b.color && near(0.5f * a.width, 0.5f * b.width) && a.closed == b.closed && samePoints();
        case Op::Outlined:
            return a.color == b.color && a.color2 == b.color2 && near(0.5f * a.width, 0.5f * b.width) && samePoints();
        case Op::Circle:  // centre and radius
            return a.color == b.color && nearPoint({a.rect.x, a.rect.y}, {b.rect.x, b.rect.y}) && near(a.rect.w, b.rect.w);
        case Op::Rect: return a.color == b.color && nearRect(a.rect, b.rect);
        case Op::PushClip: return a.rect == b.rect && a.color == b.color;  // what a clip lets through is exact
        case Op::Gradient: return a.color == b.color && a.color2 == b.color2 && nearRect(a.rect, b.rect);
        case Op::Text:
            return nearPoint(a.pos, b.pos) && SameStyle(a.style, b.style) && texts_[a.first] == other.texts_[b.first];
        case Op::PopClip: return true;
        case Op::Picture:
            return a.key == b.key && a.color == b.color && SameLinear(a.box, b.box) &&
                   nearPoint({a.box.tx, a.box.ty}, {b.box.tx, b.box.ty});
    }
    return false;
}

size_t DrawList::SharedPrefix(const DrawList& other, float tolerance, size_t from) const {
    if (!(size_ == other.size_) || !(clear_ == other.clear_)) return 0;
    const size_t n = std::min(calls_.size(), other.calls_.size());
    size_t i = std::min(from, n);
    while (i < n && SameCall(calls_[i], other, other.calls_[i], tolerance)) ++i;
    return i;
}

bool DrawList::SameAs(const DrawList& other, float tolerance) const {
    return SameShape(other) && SharedPrefix(other, tolerance) == calls_.size();
}

bool DrawList::Reach(const Call& c, Rect& out) const {
    if (c.op == Op::PopClip) return false;
    if (c.op == Op::PushClip) {
        // Whatever is drawn inside either clip may now show differently.
        out = c.rect;
        return true;
    }
    PictureBounds bounds(*const_cast<DrawList*>(this));
    ReplayCall(c, bounds);
    if (bounds.empty()) return false;
    out = Rect{bounds.x0, bounds.y0, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0};
    return true;
}

std::vector<Rect> DrawList::Changes(const DrawList& before, const DrawList& after, size_t shared) {
    const Vec2 screen = after.size_;
    const std::vector<Rect> whole{Rect{0, 0, std::ceil(screen.x), std::ceil(screen.y)}};
    if (!(before.size_ == after.size_) || !(before.clear_ == after.clear_)) return whole;

    // The calls are lined up in order: equal calls pair off, and each call left over on either
    // side (changed, added or gone) is a place where the pictures can differ. Where a pair
    // differs, a few calls ahead are searched for where the two lists meet again, so that a
    // figure's part appearing in one frame costs its own pixels, not everything after it.
    std::vector<Rect> reach;
    auto add = [&](const DrawList& list, const Call& c) {
        Rect r;
        if (list.Reach(c, r)) reach.push_back(r);
    };
    auto isClip = [](const Call& c) { return c.op == Op::PushClip || c.op == Op::PopClip; };
    const std::vector<Call>& bc = before.calls_;
    const std::vector<Call>& ac = after.calls_;
    auto same = [&](size_t i, size_t j) { return before.SameCall(bc[i], after, ac[j]); };
    size_t i = std::min({shared, bc.size(), ac.size()}), j = i;
    while (i < bc.size() || j < ac.size()) {
        if (i < bc.size() && j < ac.size() && same(i, j)) {
            ++i, ++j;
            continue;
        }
        size_t skipB = 0, skipA = 0;  // calls of before, of after, left over here
        const bool bothLeft = i < bc.size() && j < ac.size();
        const bool nextMeets = bothLeft && i + 1 < bc.size() && j + 1 < ac.size() && same(i + 1, j + 1);
        if (!bothLeft) {
            skipB = bc.size() - i;
            skipA = ac.size() - j;
        } else if (nextMeets) {
            skipB = skipA = 1;
        } else if (i + 1 < bc.size() && same(i + 1, j)) {
            skipB = 1;
        } else if (j + 1 < ac.size() && same(i, j + 1)) {
            skipA = 1;
        } else {
            // A figure whose parts all moved differs pair by pair, in step. Calls of the same kinds
            // (no clip among them) are followed in step to where the two lists meet again, one
            // comparison a call, before the search ahead on either side for calls added or gone,
            // two comparisons a call ahead, which for every moved part would cost most of all.
            auto inStep = [&](size_t k) {
                return i + k < bc.size() && j + k < ac.size() && bc[i + k].op == ac[j + k].op && !isClip(bc[i + k]);
            };
            size_t run = 0;  // pairs from i, j in step that differ
            if (inStep(0) && inStep(1)) {
                run = 2;
                while (run <= kLookAhead && inStep(run) && !same(i + run, j + run)) ++run;
                if (run <= kLookAhead && inStep(run)) skipB = skipA = run;  // they meet again there
            }
            for (size_t k = 2; k <= kLookAhead && !skipB && !skipA; ++k) {
                if (i + k < bc.size() && same(i + k, j)) skipB = k;
                else if (j + k < ac.size() && same(i, j + k)) skipA = k;
            }
            // Nothing added or gone nearby: the calls in step are changed where they are.
            if (!skipB && !skipA) skipB = skipA = std::max<size_t>(run, 1);
        }
        // A clip begun or ended in one frame and not the other changes what every later call
        // may reach; two clips of other rectangles change what shows inside either.
        const bool pairedClips = skipB == 1 && skipA == 1 && bc[i].op == Op::PushClip && ac[j].op == Op::PushClip;
        for (size_t k = 0; k < skipB; ++k) {
            if (isClip(bc[i + k]) && !pairedClips) return whole;
            add(before, bc[i + k]);
        }
        for (size_t k = 0; k < skipA; ++k) {
            if (isClip(ac[j + k]) && !pairedClips) return whole;
            add(after, ac[j + k]);
        }
        i += skipB;
        j += skipA;
    }
    return Areas(reach, screen);
}

std::vector<Rect> DrawList::Areas(const std::vector<Rect>& reach, Vec2 screen) {
    if (reach.empty()) return {};
    const std::vector<Rect> whole{Rect{0, 0, std::ceil(screen.x), std::ceil(screen.y)}};
    std::vector<Box> boxes;
    for (const Rect& r : reach) {
        Box b;
        if (ToBox(r, screen, b)) boxes.push_back(b);
    }
    if (boxes.empty()) return {};
    if (boxes.size() > kMaxRects)
        boxes = Coarsen(boxes, static_cast<int>(std::ceil(screen.x)), static_cast<int>(std::ceil(screen.y)));
    boxes = Merge(std::move(boxes));
    long long area = 0;
    for (const Box& b : boxes) area += b.Area();
    if (static_cast<float>(area) > kWholeShare * std::ceil(screen.x) * std::ceil(screen.y)) return whole;
    std::vector<Rect> out;
    for (const Box& b : boxes)
        out.push_back(Rect{static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1 - b.x0),
                           static_cast<float>(b.y1 - b.y0)});
    return out;
}

bool DrawList::PrefixChanges(const DrawList& before, const DrawList& after, size_t from, size_t to,
                             std::vector<Rect>& out) {
    out.clear();
    if (!(before.size_ == after.size_) || !(before.clear_ == after.clear_) || to > before.calls_.size() ||
        to > after.calls_.size())
        return false;
    std::vector<Rect> reach;
    for (size_t i = from; i < to; ++i) {
        const Call& b = before.calls_[i];
        const Call& a = after.calls_[i];
        if (before.SameCall(b, after, a)) continue;
        if (b.op == Op::PushClip || b.op == Op::PopClip || a.op == Op::PushClip || a.op == Op::PopClip) return false;
        Rect r;
        if (before.Reach(b, r)) reach.push_back(r);
        if (after.Reach(a, r)) reach.push_back(r);
    }
    out = Areas(reach, after.size_);
    return true;
}

}  // namespace engine
