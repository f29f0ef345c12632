#pragma once
#include <string>

#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

namespace engine {

// A label in the world (the numbers above the hero and the occupants): fontSize is the height
// of the letters in world units before the object's scale, the outline is outlineWidth world
// units wide. It is anchored at offset: its vertical centre, and its left edge, centre or right
// edge by alignment.
class TextMesh : public ComponentOf<TextMesh, Drawable>, public IAlpha {
public:
    std::string text;
    float fontSize = 0.6f;
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    float outlineWidth = 0.06f;
    Color outlineColor{0.1f, 0.1f, 0.15f, 1};
    bool bold = true;
    Vec2 offset{};

    void SetText(const std::string& t) { text = t; }
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

    void Draw(RenderContext& ctx) override;
};

}  // namespace engine
