#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// An orthographic view of the world along the z axis. The object's world x and y are the centre
// of the view; orthographicSize is half the visible height in world units. Screen points are
// pixels with the origin at the top left and y down; world y goes up.
//
// When the screen is wider than maxAspect (width / height, 0 for no limit) the view keeps that
// aspect and is centred with bars left and right, so a portrait game stays portrait in a
// landscape window.
class Camera : public ComponentOf<Camera> {
public:
    float orthographicSize = 5;
    Color backgroundColor{0.45f, 0.72f, 0.95f, 1};
    float maxAspect = 0;

    // The camera tagged "MainCamera" that is enabled on an active object, else the first enabled
    // camera; null when there is none.
    static Camera* main();

    // The view's rectangle in screen pixels for a screen of that size (the current Screen when
    // omitted).
    Rect PixelRect(Vec2 screenSize) const;
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    float PixelsPerUnit(Vec2 screenSize) const;

    Vec2 WorldToScreenPoint(Vec2 world, Vec2 screenSize) const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen, Vec2 screenSize) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    // World units -> screen pixels as one transform (what drawables receive).
    Affine WorldToScreenMatrix(Vec2 screenSize) const;
    // The part of the world the view shows.
    Rect VisibleWorldRect(Vec2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
