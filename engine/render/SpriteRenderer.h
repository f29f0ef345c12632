#pragma once
#include <string>

#include "engine/render/Drawable.h"
#include "engine/tween/Tween.h"

namespace engine {

// A named drawing of the sprite library in the world, size world units large (before the
// object's scale) around pivot (0,0 bottom left, 1,1 top right), tinted by color, mirrored on
// request. An unknown name draws nothing and is reported once.
class SpriteRenderer : public ComponentOf<SpriteRenderer, Drawable>, public IAlpha {
public:
    std::string sprite;
    Color color{1, 1, 1, 1};
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    bool flipX = false;
    bool flipY = false;

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

    // The unit box of the drawing (0,0 top left, 1,1 bottom right) in object space.
    Affine LocalBox() const;
    // The picture's corners in world space, bottom left first, counter-clockwise.
    void WorldCorners(Vec2 out[4]) const;
    void Draw(RenderContext& ctx) override;

private:
    std::string reportedMissing_;
};

}  // namespace engine
