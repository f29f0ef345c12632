#pragma once
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class VerticalAlign { Top, Middle, Bottom };

// An interface label: a text drawn inside its rectangle with a size in canvas units, colour,
// alignment and an optional outline. Explicit line breaks are kept; with wrap, long lines break
// between words to fit the width; with bestFit the size shrinks (down to minFontSize) until the
// text fits the rectangle. Labels do not catch the pointer unless raycastTarget is set.
class Text : public ComponentOf<Text, Graphic> {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 48;
    TextAlign alignment = TextAlign::Center;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    float outlineWidth = 0;  // canvas units, 0 for none
    Color outlineColor{0.1f, 0.1f, 0.15f, 1};
    bool bold = true;
    bool wrap = false;
    bool bestFit = false;
    float minFontSize = 12;
    float lineSpacing = 1.15f;  // line height as a multiple of the size

    void SetText(std::string t) { text = std::move(t); }
    const std::string& GetText() const { return text; }

    // What Draw puts on screen: the lines and the size in canvas units they are drawn at.
    struct Layout {
        std::vector<std::string> lines;
        float size = 0;
    };
    Layout ComputeLayout(Renderer& renderer, float pixelsPerUnit) const;

    void Draw(RenderContext& ctx) override;

private:
    Layout LayoutNow(Renderer& renderer, float pixelsPerUnit, const Rect& r) const;
    // Measuring is the costly part of a label; the last layout is kept until something it
    // depends on changes.
    struct LayoutKey {
        std::string text;
        float fontSize, minFontSize, lineSpacing, w, h, ppu;
        bool wrap, bestFit, bold;
        bool operator==(const LayoutKey&) const = default;
    };
    mutable LayoutKey lastKey_{};
    mutable Layout lastLayout_{};
    mutable bool hasLast_ = false;
};

}  // namespace engine
