/*
 * Finds screen pixels where a press will land on a chosen object, or on no button. World bounds
 * are projected through the main camera and interface elements through their canvas's view. The
 * resulting pixel rectangle is then sampled with the input's raycast until a point answers with
 * the wanted object. Callers must handle an empty result, which means that no sampled point
 * qualified. Nothing is kept between calls, so a point holds only for the camera and layout it was
 * computed from.
 */
#include "app/runner/AutoplayScreen.h"

#include <algorithm>
#include <array>

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace runner {
namespace {

// Needs at least one point, since p[0] is read before the loop. Taking the minimum and maximum
// keeps width and height from going negative when a projection flips an axis.
engine::Rect Bounding(const engine::Vec2* p, size_t n) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The far edges are excluded: on a screen 1080 wide, x = 1079.5 passes and x = 1080 does not.
bool OnScreen(engine::Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine::Screen::width()) &&
           p.y < static_cast<float>(engine::Screen::height());
}

// The centre, then a 5 x 5 grid over the inner part of the rectangle.
std::optional<engine::Vec2> Probe(engine::Input& input, const engine::GameObject* wanted, const engine::Rect& r) {
    // The match is exact, so a hit on a child or parent of the wanted object counts as a miss.
    auto reaches = [&](engine::Vec2 p) {
        if (!OnScreen(p)) return false;
        engine::GameObject* hit = nullptr;
        input.RaycastAt(p, &hit);
        return hit == wanted;
    };
    if (reaches(r.Center())) return r.Center();
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            // Samples lie at 10, 30, 50, 70 and 90 percent of each side: x = 100 with w = 200
            // gives 120, 160, 200, 240 and 280. Staying off the border avoids grazing the edge.
            engine::Vec2 p{r.x + r.w * (0.1f + 0.2f * static_cast<float>(i)),
                           r.y + r.h * (0.1f + 0.2f * static_cast<float>(j))};
            if (reaches(p)) return p;
        }
    return std::nullopt;
}

}  // namespace

std::optional<engine::Rect> AutoplayScreen::ScreenRectOfWorld(const engine::Rect& world) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || world.w <= 0 || world.h <= 0) return std::nullopt;
    std::array<engine::Vec2, 4> c{cam->WorldToScreenPoint({world.x, world.y}),
                                  cam->WorldToScreenPoint({world.x + world.w, world.y}),
                                  cam->WorldToScreenPoint({world.x, world.y + world.h}),
                                  cam->WorldToScreenPoint({world.x + world.w, world.y + world.h})};
    return Bounding(c.data(), c.size());
}

std::optional<engine::Rect> AutoplayScreen::ScreenRectOfUi(const engine::GameObject* element) {
    if (!element) return std::nullopt;
    auto* rt = element->GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = engine::Canvas::Of(element);
    if (!rt || !canvas) return std::nullopt;
    engine::Vec2 corners[4];
    rt->GetWorldCorners(corners);
    const engine::Affine view = canvas->ViewMatrix();
    // The corners need the canvas's view applied before they can be compared with screen points,
    // as the raycast expects.
    for (auto& c : corners) c = view.Apply(c);
    return Bounding(corners, 4);
}

std::optional<engine::Vec2> AutoplayScreen::WorldPoint(engine::Input& input, const engine::GameObject* handler,
                                                       const engine::Rect& worldBounds) {
    if (!handler) return std::nullopt;
    auto r = ScreenRectOfWorld(worldBounds);
    if (!r) return std::nullopt;
    return Probe(input, handler, *r);
}

std::optional<engine::Vec2> AutoplayScreen::UiPoint(engine::Input& input, const engine::GameObject* element) {
    if (!element || !element->activeInHierarchy()) return std::nullopt;
    auto r = ScreenRectOfUi(element);
    if (!r) return std::nullopt;
    return Probe(input, element, *r);
}

std::optional<engine::Vec2> AutoplayScreen::NeutralPoint(engine::Input& input) {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Middle of the screen first: where a player taps the boss.
    for (float fy : {0.5f, 0.45f, 0.55f, 0.4f, 0.6f, 0.35f, 0.65f})
        for (float fx : {0.5f, 0.3f, 0.7f}) {
            // Rows alternate outwards from the middle: on a 1000 x 2000 screen the tries begin
            // (500, 1000), (300, 1000), (700, 1000), then y = 900.
            engine::Vec2 p{w * fx, h * fy};
            engine::GameObject* hit = nullptr;
            engine::IPointerHandler* handler = input.RaycastAt(p, &hit);
            // A point with no handler is accepted, and so is one whose handler is not a button;
            // classes derived from Button are refused too.
            if (!handler || !dynamic_cast<engine::Button*>(handler)) return p;
        }
    return std::nullopt;
}

}  // namespace runner
