#include "engine/figure/Skin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

constexpr double kTurn = 2 * 3.14159265358979323846;
constexpr int kMaxSegments = 256;

struct CosSin {
    double c, s;
};

// The cosine and sine of an angle in radians. A figure's arcs come back frame after frame with
// the same starts and sweeps and about the same counts of points, so the same few hundred
// angles are asked for again and again: they are kept, by the angle's bits, so a kept answer
// is exactly the one computed afresh.
CosSin TurnOf(double angle) {
    if (!Shape::keepTurns) return {std::cos(angle), std::sin(angle)};
    struct Entry {  // trivial, so the table needs no guarded start on each call
        uint64_t bits;
        CosSin turn;
        bool used;
    };
    thread_local Entry kept[1024];
    uint64_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    Entry& e = kept[((bits ^ (bits >> 31)) * 0x9E3779B97F4A7C15ull) >> 54];
    if (!e.used || e.bits != bits) e = {bits, {std::cos(angle), std::sin(angle)}, true};
    return e.turn;
}

bool WholeTurn(const Arc& a) { return std::fabs(a.sweep) >= static_cast<float>(kTurn) * 0.9999f; }

// The ellipse's largest semi-axis: the larger singular value of the matrix [u v].
double LargestRadius(Vec2 u, Vec2 v) {
    const double sum = static_cast<double>(u.x) * u.x + static_cast<double>(u.y) * u.y +
                       static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y;
    const double det = static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x;
    return std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
}

// segments + 1 points from the arc's start to its end (segments without the end for a whole
// turn), each pushed out from the centre by scale; one rotation by the step a point, no sine.
void AppendArc(const Arc& a, int segments, double scale, std::vector<Vec2>& out) {
    const bool turn = WholeTurn(a);
    const CosSin step = TurnOf((turn ? (a.sweep < 0 ? -kTurn : kTurn) : a.sweep) / segments);
    const CosSin start = TurnOf(static_cast<double>(a.start));
    double c = start.c * scale, s = start.s * scale;
    const int count = turn ? segments : segments + 1;
    const size_t first = out.size();
    out.resize(first + static_cast<size_t>(count));
    Vec2* p = out.data() + first;
    for (int i = 0; i < count; ++i) {
        p[i] = {static_cast<float>(a.centre.x + a.u.x * c + a.v.x * s),
                static_cast<float>(a.centre.y + a.u.y * c + a.v.y * s)};
        const double nc = c * step.c - s * step.s;
        s = s * step.c + c * step.s;
        c = nc;
    }
}

}  // namespace

void Shape::Transform(const Affine& m) {
    for (Vec2& p : points) p = m.Apply(p);
    for (Arc& a : arcs) {
        a.centre = m.Apply(a.centre);
        a.u = m.ApplyVector(a.u);
        a.v = m.ApplyVector(a.v);
    }
}

void Shape::Outline(const Affine& m, float tolerance, float lineHalfWidth, std::vector<Vec2>& out) const {
    out.clear();
    if (arcs.empty()) {
        out.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i) out[i] = m.Apply(points[i]);
        return;
    }
    const double tol = tolerance, hw = std::max(0.0f, lineHalfWidth);
    for (const Arc& local : arcs) {
        const Arc a{m.Apply(local.centre), m.ApplyVector(local.u), m.ApplyVector(local.v), local.start, local.sweep};
        double radius = LargestRadius(a.u, a.v);
        if (!std::isfinite(radius)) radius = 0;
        // A mitred line's outer edge strays from the curve by hw (1 - cos h) / cos h more than
        // its middle, for a half step h between points.
        if (WholeTurn(a)) {
            // Points at rho = 2 / (1 + cos h) and chords' middles at rho cos h both lie
            // r (1 - cos h) / (1 + cos h) from the curve. The count that the outer edge's radius
            // alone would need is never too many: the search starts there.
            auto strays = [&](int n) {
                const double c = TurnOf(kTurn / 2 / n).c;
                return radius * (1 - c) / (1 + c) + hw * (1 - c) / c;
            };
            const double t = std::min(1.0, tol / std::max(radius + hw, 1e-9));
            int n = static_cast<int>(std::ceil(kTurn / 2 / std::acos((1 - t) / (1 + t)) - 1e-9));
            n = std::clamp((n + 3) / 4 * 4, 8, kMaxSegments);  // a quarter's symmetry kept
            while (n < kMaxSegments && strays(n) > tol) n += 4;
            AppendArc(a, n, 2 / (1 + TurnOf(kTurn / 2 / n).c), out);
        } else if (!(radius > 0)) {
            out.push_back(a.centre);  // a sharp corner
        } else {
            // The ends stay on the curve, where the straight edges meet it: chords inside it,
            // r (1 - cos h) from it, the outer edge's corners hw (1 - cos h) / cos h outside.
            const double sweep = std::fabs(static_cast<double>(a.sweep));
            auto strays = [&](int n) {
                const double c = TurnOf(sweep / 2 / n).c;
                return std::max(radius * (1 - c), hw * (1 - c) / c);
            };
            const double t = std::min(1.0, tol / radius);
            int n = std::clamp(static_cast<int>(std::ceil(sweep / (2 * std::acos(1 - t)) - 1e-9)), 1, kMaxSegments);
            while (n < kMaxSegments && strays(n) > tol) ++n;
            AppendArc(a, n, 1, out);
        }
    }
}

std::vector<Vec2> Shape::FixedOutline(const std::vector<Arc>& arcs, int turnSegments, int partSegments) {
    std::vector<Vec2> out;
    for (const Arc& a : arcs) {
        if (!WholeTurn(a) && !(LargestRadius(a.u, a.v) > 0)) out.push_back(a.centre);
        else AppendArc(a, WholeTurn(a) ? turnSegments : partSegments, 1, out);
    }
    return out;
}

void Skin::SetAttachment(int slot, const std::string& attachmentName, std::shared_ptr<const Attachment> att) {
    entries_[{slot, attachmentName}] = std::move(att);
}

const Attachment* Skin::GetAttachment(int slot, const std::string& attachmentName) const {
    auto it = entries_.find({slot, attachmentName});
    return it == entries_.end() ? nullptr : it->second.get();
}

void Skin::AddSkin(const Skin& other) {
    if (&other == this) return;
    for (auto& [key, att] : other.entries_) entries_[key] = att;
}

std::vector<int> Skin::Slots() const {
    std::vector<int> out;
    for (auto& [key, att] : entries_)
        if (out.empty() || out.back() != key.first) out.push_back(key.first);
    return out;
}

}  // namespace engine
