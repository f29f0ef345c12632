#include "engine/camera/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
// Enabled cameras in the order they were enabled. Handles, so a camera destroyed without its
// OnDisable (engine teardown) can never be returned.
std::vector<Handle<Camera>>& Cameras() {
    static std::vector<Handle<Camera>> list;
    return list;
}
}  // namespace

Camera* Camera::main() {
    auto& list = Cameras();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<Camera>& h) { return !h.Alive(); }),
               list.end());
    // Only cameras of the running engine's scenes count (tests may keep more than one engine).
    Engine* eng = Engine::CurrentOrNull();
    Camera* first = nullptr;
    for (auto& h : list) {
        Camera* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!eng || !eng->scenes().IsLoaded(c->gameObject()->scene())) continue;
        if (c->gameObject()->tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::OnEnable() {
    auto& list = Cameras();
    for (auto& h : list)
        if (h.Get() == this) return;
    list.emplace_back(this);
}

void Camera::OnDisable() {
    auto& list = Cameras();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Handle<Camera>& h) { return !h.Alive() || h.Get() == this; }),
               list.end());
}

Rect Camera::PixelRect(Vec2 s) const {
    if (s.x < 1 || s.y < 1) return {0, 0, std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
    if (maxAspect > 0 && s.x / s.y > maxAspect) {
        float w = s.y * maxAspect;
        return {(s.x - w) * 0.5f, 0, w, s.y};
    }
    return {0, 0, s.x, s.y};
}

Rect Camera::pixelRect() const { return PixelRect(Screen::size()); }
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().w)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().h)); }
float Camera::aspect() const {
    Rect r = pixelRect();
    return r.w / r.h;
}

float Camera::PixelsPerUnit(Vec2 screenSize) const {
    Rect r = PixelRect(screenSize);
    // A zero or negative size would flip or collapse the world; fall back to a sane zoom.
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return r.h / (2 * size);
}

Affine Camera::WorldToScreenMatrix(Vec2 screenSize) const {
    Rect r = PixelRect(screenSize);
    float ppu = PixelsPerUnit(screenSize);
    Vec2 c = gameObject() ? gameObject()->position() : Vec2{};
    Vec2 mid = r.Center();
    // x' = mid.x + (x - c.x) ppu ; y' = mid.y - (y - c.y) ppu
    return {ppu, 0, 0, -ppu, mid.x - c.x * ppu, mid.y + c.y * ppu};
}

Vec2 Camera::WorldToScreenPoint(Vec2 world, Vec2 screenSize) const {
    return WorldToScreenMatrix(screenSize).Apply(world);
}
Vec2 Camera::WorldToScreenPoint(Vec2 world) const { return WorldToScreenPoint(world, Screen::size()); }

Vec2 Camera::ScreenToWorldPoint(Vec2 screen, Vec2 screenSize) const {
    return WorldToScreenMatrix(screenSize).Inverse().Apply(screen);
}
Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const { return ScreenToWorldPoint(screen, Screen::size()); }

Rect Camera::VisibleWorldRect(Vec2 screenSize) const {
    Rect r = PixelRect(screenSize);
    Vec2 a = ScreenToWorldPoint({r.x, r.y + r.h}, screenSize);  // bottom left
    Vec2 b = ScreenToWorldPoint({r.x + r.w, r.y}, screenSize);  // top right
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

}  // namespace engine
