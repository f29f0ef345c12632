#pragma once
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageFill { None, Horizontal, Vertical };

// An interface picture: a named drawing from the sprite library fitted into the rectangle and
// tinted by color, or, without a sprite, the rectangle filled with color (rounded corners and an
// outline on request). A filled image shows only fillAmount of itself, from the left (or the
// bottom), or from the right (top) with fillFromEnd; progress bars use it.
class Image : public ComponentOf<Image, Graphic> {
public:
    std::string sprite;
    float cornerRadius = 0;   // canvas units
    float outlineWidth = 0;   // canvas units, 0 for none
    Color outlineColor{0.1f, 0.1f, 0.15f, 1};
    bool preserveAspect = false;
    ImageFill fill = ImageFill::None;
    float fillAmount = 1;
    bool fillFromEnd = false;

    void SetSprite(const std::string& name) { sprite = name; }
    // The sprite library gives a picture's proportions, not a size: the rectangle keeps its
    // height (nativeHeight when it has none) and takes the picture's width for it, pinned to its
    // anchors' point. No change without a known sprite.
    void SetNativeSize();
    float nativeHeight = 100;

    // The part of the rectangle that is drawn, in local space (fill and aspect applied).
    Rect DrawRect() const;
    // The rectangle narrowed to the sprite's proportions when preserveAspect.
    Rect FittedRect() const { return FitToSprite(LocalRect()); }
    // Outline of a rounded rectangle as a polygon (corners of up to radius).
    static std::vector<Vec2> RoundedRect(const Rect& r, float radius, int segmentsPerCorner = 6);

    void Draw(RenderContext& ctx) override;

private:
    Rect FitToSprite(Rect r) const;
    Rect FillPart(Rect r) const;
};

}  // namespace engine
