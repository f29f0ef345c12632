#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/figure/FigureData.h"
#include "engine/figure/Skin.h"

using namespace engine;

namespace {

// The true curve, finely enough that its chords are a thousandth of a pixel from it.
template <class Curve>
std::vector<Vec2> Dense(Curve curve, double from, double sweep, int count = 20000) {
    std::vector<Vec2> out;
    for (int i = 0; i <= count; ++i) out.push_back(curve(from + sweep * i / count));
    return out;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec2 d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

float LineDistance(Vec2 p, const std::vector<Vec2>& line, bool closed) {
    float best = 1e30f;
    const size_t edges = closed ? line.size() : line.size() - 1;
    for (size_t i = 0; i < edges; ++i) best = std::min(best, SegmentDistance(p, line[i], line[(i + 1) % line.size()]));
    return best;
}

// The farthest the drawn outline strays from the true curve and the curve from the outline:
// every point of each within this of the other.
float Straying(const std::vector<Vec2>& drawn, const std::vector<Vec2>& truth, bool closed) {
    float worst = 0;
    for (Vec2 p : truth) worst = std::max(worst, LineDistance(p, drawn, closed));
    const size_t edges = closed ? drawn.size() : drawn.size() - 1;
    for (size_t i = 0; i < edges; ++i)
        for (int k = 0; k < 8; ++k) {
            const Vec2 a = drawn[i], b = drawn[(i + 1) % drawn.size()];
            worst = std::max(worst, LineDistance(a + (b - a) * (static_cast<float>(k) / 8), truth, false));
        }
    return worst;
}

float Area(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a / 2);
}

// An ellipse of the given semi-axes (figure units), drawn through a view that turns and
// stretches it, so the drawn radius is not simply the data's.
TEST(FigureOutline, AnEllipseHasAsFewPointsAsKeepItWithinTheToleranceAtEverySize) {
    struct Case {
        float rx, ry, pixelsPerUnit, turnDeg;
    };
    const Case cases[] = {
        {0.01f, 0.01f, 10, 0},  // a tenth of a pixel: a dot
        {0.1f, 0.1f, 10, 0},   {0.1f, 0.05f, 30, 20}, {0.2f, 0.2f, 30, 0},    {0.5f, 0.3f, 30, 75},
        {0.5f, 0.5f, 60, 0},   {1, 0.25f, 60, 33},    {2, 2, 60, 0},          {2, 1, 200, 10},
        {3, 3, 400, 0},
    };
    const float tol = Shape::kTolerance;
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("rx {} ry {} at {} px a unit, turned {}", c.rx, c.ry, c.pixelsPerUnit, c.turnDeg));
        Shape sh;
        sh.arcs = {{{0.4f, -0.2f}, {c.rx, 0}, {0, c.ry}, 0, 2 * kPi}};
        const Affine view = Affine::TRS({500, 400}, c.turnDeg, {c.pixelsPerUnit, -c.pixelsPerUnit * 1.5f});
        std::vector<Vec2> drawn;
        sh.Outline(view, tol, 0, drawn);
        const float radius = std::max(c.rx * c.pixelsPerUnit, c.ry * c.pixelsPerUnit * 1.5f);
        ASSERT_GE(drawn.size(), 8u);
        EXPECT_EQ(drawn.size() % 4, 0u) << "the quarters' symmetry";
        // Closed by its own edge back to the start, with no point given twice.
        EXPECT_GT(std::hypot(drawn.front().x - drawn.back().x, drawn.front().y - drawn.back().y), 0.0f);
        EXPECT_GT(std::fabs(Area(drawn)), 0.0f) << "drawn at all";
        const auto truth = Dense(
            [&](double t) {
                return view.Apply({0.4f + c.rx * static_cast<float>(std::cos(t)), -0.2f + c.ry * static_cast<float>(std::sin(t))});
            },
            0, 2 * kPi);
        EXPECT_LE(Straying(drawn, truth, true), tol * 1.02f + 1e-3f);
        // Not more points than the tolerance needs: the next smaller multiple of four (but at
        // least eight) would stray past it.
        const size_t fewer = drawn.size() - 4;
        const float cs = std::cos(kPi / static_cast<float>(fewer));
        if (fewer >= 8) {
            EXPECT_GT(radius * (1 - cs) / (1 + cs), tol) << drawn.size() << " points";
        }
    }
}

TEST(FigureOutline, ALargerDrawingNeverHasFewerPointsAndTheFixedOnesDoNotDependOnSize) {
    Shape sh;
    sh.arcs = {{{0, 0}, {1, 0}, {0, 0.6f}, 0, 2 * kPi}};
    sh.points = Shape::FixedOutline(sh.arcs, 24, 4);
    EXPECT_EQ(sh.points.size(), 24u);
    size_t last = 0;
    std::vector<Vec2> drawn;
    for (float scale = 0.05f; scale < 2000; scale *= 1.3f) {
        sh.Outline(Affine{scale, 0, 0, scale, 0, 0}, Shape::kTolerance, 0, drawn);
        EXPECT_GE(drawn.size(), last) << "at " << scale << " px a unit";
        last = drawn.size();
    }
    EXPECT_GT(last, 24u) << "a drawing a thousand pixels wide needs more than the fixed count";
    // A shape without arcs is its points, mapped.
    Shape poly;
    poly.points = {{0, 0}, {1, 0}, {0, 1}};
    poly.Outline(Affine{2, 0, 0, 3, 5, 7}, Shape::kTolerance, 0, drawn);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FLOAT_EQ(drawn[1].x, 7);
    EXPECT_FLOAT_EQ(drawn[2].y, 10);
}

// The outer edge of a line drawn round the outline, its corners mitred: the part of a figure
// that shows, and one that strays further than the line's middle does.
std::vector<Vec2> MitredOuterEdge(const std::vector<Vec2>& p, float halfWidth) {
    const float turn = Area(p) > 0 ? 1.0f : -1.0f;  // the outward normal's side
    auto normal = [&](Vec2 a, Vec2 b) {
        const Vec2 d = b - a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        return Vec2{d.y / len * turn, -d.x / len * turn};
    };
    std::vector<Vec2> out;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 n0 = normal(p[(i + p.size() - 1) % p.size()], p[i]), n1 = normal(p[i], p[(i + 1) % p.size()]);
        out.push_back(p[i] + (n0 + n1) * (halfWidth / (1 + n0.x * n1.x + n0.y * n1.y)));
    }
    return out;
}

TEST(FigureOutline, AnOutlinedCirclesOuterEdgeStaysWithinTheTolerance) {
    struct Case {
        float radius, halfWidth;  // pixels
    };
    const Case cases[] = {{1, 1}, {4, 1.5f}, {4, 0}, {10, 1.8f}, {30, 3}, {90, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("radius {} px, line {} px each side", c.radius, c.halfWidth));
        Shape sh;
        sh.arcs = {{{0, 0}, {1, 0}, {0, 1}, 0, 2 * kPi}};
        const Affine view{c.radius, 0, 0, -c.radius, 200, 200};
        std::vector<Vec2> drawn;
        sh.Outline(view, Shape::kTolerance, c.halfWidth, drawn);
        const float outer = c.radius + c.halfWidth;
        const auto truth = Dense(
            [&](double t) { return Vec2{200 + outer * static_cast<float>(std::cos(t)), 200 + outer * static_cast<float>(std::sin(t))}; },
            0, 2 * kPi);
        EXPECT_LE(Straying(MitredOuterEdge(drawn, c.halfWidth), truth, true), Shape::kTolerance * 1.02f + 1e-3f);
        std::vector<Vec2> bare;
        sh.Outline(view, Shape::kTolerance, 0, bare);
        EXPECT_GE(drawn.size(), bare.size()) << "a line's edge needs at least the points its middle does";
    }
}

// A rounded rectangle's corners end where its straight sides begin (the corners' chords inside
// the curve, the ends on it); a corner of no radius is one sharp point.
TEST(FigureOutline, RoundedCornersMeetTheirSidesAndStayWithinTheTolerance) {
    struct Case {
        float w, h, r, pixelsPerUnit;
        size_t expectPoints;  // 0: any
    };
    const Case cases[] = {{2, 1, 0, 50, 4}, {2, 1, 0.02f, 5, 8}, {2, 1, 0.2f, 50, 0}, {2, 1, 0.5f, 400, 0}, {1, 1, 0.5f, 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} x {} r {} at {} px a unit", c.w, c.h, c.r, c.pixelsPerUnit));
        std::string err;
        const std::string doc = fmt::format(
            R"({{"bones": [{{"name": "root"}}], "slots": [{{"name": "s", "bone": "root", "attachment": "a"}}],
                "skins": [{{"name": "default", "attachments": [{{"slot": "s", "name": "a",
                "shapes": [{{"rrect": [0, 0, {}, {}, {}], "fill": "#ffffff"}}]}}]}}]}})",
            c.w, c.h, c.r);
        auto data = FigureData::Parse(doc, &err);
        ASSERT_TRUE(data) << err;
        const Shape& sh = data->defaultSkin().GetAttachment(0, "a")->shapes.at(0);
        const Affine view{c.pixelsPerUnit, 0, 0, c.pixelsPerUnit, 0, 0};
        std::vector<Vec2> drawn;
        sh.Outline(view, Shape::kTolerance, 0, drawn);
        if (c.expectPoints) {
            EXPECT_EQ(drawn.size(), c.expectPoints);
        }
        // The true outline: four quarter turns joined by the sides.
        std::vector<Vec2> truth;
        const float hw = c.w / 2 - c.r, hh = c.h / 2 - c.r;
        const Vec2 centres[4] = {{hw, hh}, {-hw, hh}, {-hw, -hh}, {hw, -hh}};
        for (int k = 0; k < 4; ++k) {
            auto corner = Dense(
                [&](double t) {
                    return view.Apply(centres[k] + Vec2{c.r * static_cast<float>(std::cos(t)), c.r * static_cast<float>(std::sin(t))});
                },
                k * kPi / 2, kPi / 2, 2000);
            truth.insert(truth.end(), corner.begin(), corner.end());
        }
        std::vector<Vec2> closedTruth = truth;
        closedTruth.push_back(truth.front());
        EXPECT_LE(Straying(drawn, closedTruth, true), Shape::kTolerance * 1.02f + 1e-3f);
        EXPECT_NEAR(std::fabs(Area(drawn)), std::fabs(Area(truth)), c.pixelsPerUnit * c.pixelsPerUnit * c.w * c.h * 0.01f);
    }
}

// What the document says of a shape's place (its own turn, the attachment's place and scale)
// moves the curve as it moves the fixed points: both lie on the same ellipse.
TEST(FigureOutline, AShapesTurnAndItsAttachmentsPlaceMoveTheCurveWithThePoints) {
    const char* doc = R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "a"}],
        "skins": [{"name": "default", "attachments": [{"slot": "s", "name": "a", "x": 1, "y": -2, "rot": 30,
        "sx": 2, "sy": 0.5, "shapes": [{"ellipse": [0.5, 0.25, 1, 0.4], "rot": 50, "fill": "#ffffff"}]}]}]})";
    std::string err;
    auto data = FigureData::Parse(doc, &err);
    ASSERT_TRUE(data) << err;
    const Shape& sh = data->defaultSkin().GetAttachment(0, "a")->shapes.at(0);
    const Affine place = Affine::TRS({1, -2}, 30, {2, 0.5f});
    const Affine turn = Affine::TRS({0.5f, 0.25f}, 50, {1, 1}) * Affine::TRS({-0.5f, -0.25f}, 0, {1, 1});
    const Affine view{40, 0, 0, -40, 300, 300};
    const auto truth = Dense(
        [&](double t) {
            return view.Apply(place.Apply(turn.Apply({0.5f + static_cast<float>(std::cos(t)), 0.25f + 0.4f * static_cast<float>(std::sin(t))})));
        },
        0, 2 * kPi);
    std::vector<Vec2> drawn;
    sh.Outline(view, Shape::kTolerance, 0, drawn);
    EXPECT_LE(Straying(drawn, truth, true), Shape::kTolerance * 1.02f + 1e-3f);
    ASSERT_EQ(sh.points.size(), 24u);
    for (Vec2 p : sh.points) EXPECT_LT(LineDistance(view.Apply(p), truth, false), 1e-2f);
}

}  // namespace
