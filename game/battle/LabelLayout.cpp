#include "game/battle/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Item = LabelLayout::Item;
using Placed = LabelLayout::Placed;
using Room = LabelLayout::Room;

constexpr int kMax = 6;  // a room holds three occupants and the hero; more is left as it is
constexpr float kEps = 1e-4f;
constexpr float kInf = std::numeric_limits<float>::infinity();
// Moving a number down covers figures: it costs up to twice a move up, the more the wider the
// number (a short one covers its own occupant at most, a long one its neighbours too). Sliding
// sideways costs a little less than lifting: the number stays on its occupant's row.
constexpr float kDownCost = 2.0f;
constexpr float kSideCost = 0.6f;

float Cover(float width) { return std::min(LabelLayout::kCover, width / 4); }

// A handful of elements: straight insertion, stable.
template <class T, class Less>
void SortFew(T* first, int count, Less less) {
    for (int k = 1; k < count; ++k)
        for (int q = k; q > 0 && less(first[q], first[q - 1]); --q) std::swap(first[q], first[q - 1]);
}

// Depth-first search over the rows each number may take, in a fixed order (top row first):
// its own height, the room's top or bottom, or just above or below another number's box, as
// placed or at its own height. For the rows chosen so far, the numbers that share a row are
// then spread sideways in the order of their anchors, each as near its anchor as the others
// and the walls leave it.
class Search {
public:
    Search(std::span<const Item> items, const Room& room, const float* ems, const int* order)
        : items_(items), room_(room), ems_(ems), order_(order), n_(static_cast<int>(items.size())) {}

    // Cheapest arrangement (or, with firstOnly, any) at the given text heights.
    bool Run(bool firstOnly) {
        firstOnly_ = firstOnly;
        found_ = false;
        bestCost_ = kInf;
        placedCount_ = 0;
        Dfs(0, 0);
        return found_;
    }
    const Placed* best() const { return best_; }

private:
    struct Candidate {
        float y0, cost;
    };

    float Width(int i) const { return ems_[i] * items_[static_cast<size_t>(i)].widthPerEm; }
    bool ShareRow(int i, int j) const {
        return y0_[i] < y0_[j] + ems_[j] + LabelLayout::kGapY - kEps &&
               y0_[j] < y0_[i] + ems_[i] + LabelLayout::kGapY - kEps;
    }

    // Sideways places of the placed numbers; false when the ones sharing a row cannot stand
    // apart. Each keeps its box over its anchor and inside the walls; two sharing a row keep
    // the order of their anchors.
    bool SpreadX(float& cost) {
        int idx[kMax];
        for (int k = 0; k < placedCount_; ++k) idx[k] = placed_[k];
        SortFew(idx, placedCount_, [&](int a, int b) {
            const float xa = items_[static_cast<size_t>(a)].anchorX, xb = items_[static_cast<size_t>(b)].anchorX;
            return xa != xb ? xa < xb : a < b;
        });
        float lo[kMax], hi[kMax], w[kMax];
        for (int k = 0; k < placedCount_; ++k) {
            const int i = idx[k];
            const float a = items_[static_cast<size_t>(i)].anchorX;
            w[k] = Width(i);
            const float c = Cover(w[k]);
            lo[k] = std::max(room_.left + w[k] / 2, a - w[k] / 2 + c);
            hi[k] = std::min(room_.right - w[k] / 2, a + w[k] / 2 - c);
            if (lo[k] > hi[k] + kEps) return false;
        }
        auto sep = [&](int p, int q) { return (w[p] + w[q]) / 2 + LabelLayout::kGapX; };
        float least[kMax], most[kMax];
        for (int k = 0; k < placedCount_; ++k) {
            least[k] = lo[k];
            for (int p = 0; p < k; ++p)
                if (ShareRow(idx[p], idx[k])) least[k] = std::max(least[k], least[p] + sep(p, k));
        }
        for (int k = placedCount_ - 1; k >= 0; --k) {
            most[k] = hi[k];
            for (int q = k + 1; q < placedCount_; ++q)
                if (ShareRow(idx[k], idx[q])) most[k] = std::min(most[k], most[q] - sep(k, q));
            if (least[k] > most[k] + kEps) return false;
        }
        cost = 0;
        for (int k = 0; k < placedCount_; ++k) {
            const int i = idx[k];
            const float a = items_[static_cast<size_t>(i)].anchorX;
            float x = std::clamp(a, least[k], std::max(least[k], most[k]));
            for (int p = 0; p < k; ++p)
                if (ShareRow(idx[p], i)) x = std::max(x, x_[idx[p]] + sep(p, k));
            x_[i] = x;
            cost += kSideCost * std::fabs(x - a);
        }
        return true;
    }

    void Dfs(int k, float rowCost) {
        if (firstOnly_ && found_) return;
        const int i = order_[k];
        const Item& it = items_[static_cast<size_t>(i)];
        const float e = ems_[i];
        const float w = Width(i);
        const float top = room_.top - e;
        if (top < room_.bottom - kEps || w > room_.right - room_.left + kEps) return;
        const float natural = it.y - e / 2;

        float rows[4 + 4 * kMax];
        int nr = 0;
        rows[nr++] = natural;
        rows[nr++] = top;
        rows[nr++] = room_.bottom;
        for (int j = 0; j < n_; ++j) {
            if (j == i) continue;
            const float half = ems_[j] / 2;
            rows[nr++] = items_[static_cast<size_t>(j)].y + half + LabelLayout::kGapY;
            rows[nr++] = items_[static_cast<size_t>(j)].y - half - LabelLayout::kGapY - e;
        }
        for (int p = 0; p < placedCount_; ++p) {
            const int j = placed_[p];
            rows[nr++] = y0_[j] + ems_[j] + LabelLayout::kGapY;
            rows[nr++] = y0_[j] - LabelLayout::kGapY - e;
        }
        const float down = kDownCost * (0.5f + 0.5f * w / (room_.right - room_.left));
        Candidate cands[4 + 4 * kMax];
        int nc = 0;
        for (int r = 0; r < nr; ++r) {
            const float y0 = std::clamp(rows[r], room_.bottom, std::max(room_.bottom, top));
            bool seen = false;
            for (int q = 0; q < nc && !seen; ++q) seen = std::fabs(cands[q].y0 - y0) < kEps;
            if (seen) continue;
            const float dy = y0 - natural;
            cands[nc++] = {y0, dy > 0 ? dy : -down * dy};
        }
        SortFew(cands, nc, [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
        for (int q = 0; q < nc; ++q) {
            const Candidate& c = cands[q];
            if (rowCost + c.cost >= bestCost_) break;
            y0_[i] = c.y0;
            placed_[placedCount_++] = i;
            float sideCost = 0;
            if (SpreadX(sideCost) && rowCost + c.cost + sideCost < bestCost_) {
                if (k + 1 == n_) {
                    bestCost_ = rowCost + c.cost + sideCost;
                    found_ = true;
                    for (int j = 0; j < n_; ++j) best_[j] = {x_[j], y0_[j] + ems_[j] / 2, ems_[j]};
                } else {
                    Dfs(k + 1, rowCost + c.cost);
                }
            }
            --placedCount_;
            if (firstOnly_ && found_) return;
        }
    }

    std::span<const Item> items_;
    const Room& room_;
    const float* ems_;
    const int* order_;
    int n_;
    bool firstOnly_ = false;
    bool found_ = false;
    float bestCost_ = kInf;
    int placed_[kMax]{};
    int placedCount_ = 0;
    float x_[kMax]{};
    float y0_[kMax]{};
    Placed best_[kMax]{};
};

}  // namespace

std::vector<Placed> LabelLayout::Solve(std::span<const Item> items, const Room& room) {
    const int n = static_cast<int>(items.size());
    std::vector<Placed> out(items.size());
    for (size_t i = 0; i < items.size(); ++i) out[i] = {items[i].anchorX, items[i].y, items[i].em};
    if (n == 0 || n > kMax) return out;

    int order[kMax];
    for (int i = 0; i < n; ++i) order[i] = i;
    SortFew(order, n, [&](int a, int b) {
        const Item &p = items[static_cast<size_t>(a)], &q = items[static_cast<size_t>(b)];
        if (p.y != q.y) return p.y > q.y;
        return p.anchorX < q.anchorX;
    });
    float ems[kMax], biggest = 0;
    for (int i = 0; i < n; ++i) {
        ems[i] = std::max(0.0f, items[static_cast<size_t>(i)].em);
        biggest = std::max(biggest, ems[i]);
    }
    Search search(items, room, ems, order);
    auto take = [&] {
        for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = search.best()[i];
        return out;
    };
    if (search.Run(false)) return take();

    // Too crowded at their own sizes: the biggest numbers are capped, the cap as high as still
    // leaves an arrangement...
    auto capAt = [&](float cap) {
        for (int i = 0; i < n; ++i) ems[i] = std::min(items[static_cast<size_t>(i)].em, cap);
    };
    float lo = biggest * 0.1f, hi = biggest;
    capAt(lo);
    if (!search.Run(true)) return out;
    for (int step = 0; step < 14; ++step) {
        const float mid = (lo + hi) / 2;
        capAt(mid);
        (search.Run(true) ? lo : hi) = mid;
    }
    capAt(lo);
    // ...then each capped number, shortest first, gets back as much of its own size as the
    // others leave it.
    int byWidth[kMax];
    for (int i = 0; i < n; ++i) byWidth[i] = i;
    SortFew(byWidth, n, [&](int a, int b) {
        return items[static_cast<size_t>(a)].widthPerEm * items[static_cast<size_t>(a)].em <
               items[static_cast<size_t>(b)].widthPerEm * items[static_cast<size_t>(b)].em;
    });
    for (int k = 0; k < n; ++k) {
        const int i = byWidth[k];
        const float own = items[static_cast<size_t>(i)].em;
        if (ems[i] >= own) continue;
        float got = ems[i], want = own;
        for (int step = 0; step < 8; ++step) {
            const float mid = step == 0 ? own : (got + want) / 2;
            ems[i] = mid;
            if (search.Run(true)) got = mid;
            else want = mid;
            if (got == own) break;
        }
        ems[i] = got;
    }
    if (search.Run(false)) return take();
    return out;
}

bool LabelLayout::Valid(std::span<const Item> items, std::span<const Placed> placed, const Room& room) {
    if (items.size() != placed.size()) return false;
    constexpr float tol = 1e-3f;
    for (size_t i = 0; i < items.size(); ++i) {
        const Placed& p = placed[i];
        const float w = p.Width(items[i]), c = Cover(w);
        if (p.x - w / 2 < room.left - tol || p.x + w / 2 > room.right + tol) return false;
        if (p.y - p.em / 2 < room.bottom - tol || p.y + p.em / 2 > room.top + tol) return false;
        if (p.x - w / 2 > items[i].anchorX - c + tol || p.x + w / 2 < items[i].anchorX + c - tol) return false;
        for (size_t j = i + 1; j < items.size(); ++j) {
            const Placed& q = placed[j];
            const float v = q.Width(items[j]);
            const bool apartX = p.x + w / 2 + kGapX <= q.x - v / 2 + tol || q.x + v / 2 + kGapX <= p.x - w / 2 + tol;
            const bool apartY =
                p.y + p.em / 2 + kGapY <= q.y - q.em / 2 + tol || q.y + q.em / 2 + kGapY <= p.y - p.em / 2 + tol;
            if (!apartX && !apartY) return false;
        }
    }
    return true;
}
