#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    float size = 32;            // pixel height of the font
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    float outline = 0;          // outline width in pixels, 0 for none
    Color outlineColor{0.1f, 0.1f, 0.15f, 1};
    bool bold = true;
    // Turn of the text about its anchor pos, in degrees, clockwise on screen (y runs down):
    // 90 makes the text read from top to bottom. Lines of a multi-line string turn with it.
    float rotation = 0;
};

// The drawing surface a backend provides. Coordinates are screen pixels, origin at the top left,
// y down. Shapes come already transformed; the interface stays small so other backends
// (a browser, a phone) can follow.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual Vec2 ScreenSize() const = 0;
    virtual void BeginFrame(Color clear) = 0;
    // Begins a frame that redraws only areas (whole pixels, not overlapping) of the last frame,
    // each cleared to clear first, or with fromUnder copied from the under picture (below); the
    // caller then draws into each area under a clip of it and calls EndFrame. False, with no
    // frame begun, when the output does not hold the last frame this renderer drew (a GPU's
    // swapped buffers, a resized window) or, with fromUnder, there is no under picture of the
    // screen's size: draw the whole frame.
    virtual bool BeginPartialFrame(Color /*clear*/, std::span<const Rect> /*areas*/, bool /*fromUnder*/) { return false; }
    // The under picture: a picture of the screen's size kept apart from the frames, which the
    // caller draws the calls its frames begin with into, so that a partial frame's areas start
    // from it and replay only the calls after those. Begins drawing into it, outside a frame:
    // each area (whole pixels, not overlapping; none: the whole screen) cleared to clear first
    // when fresh is set, else drawn over as it stands. The caller draws under a clip of each
    // area and calls EndUnder. False, with nothing begun, when the renderer keeps no such
    // picture (the default), or has none of the screen's size to draw over and is not asked for
    // one fresh over the whole screen.
    virtual bool BeginUnder(Color /*clear*/, std::span<const Rect> /*areas*/, bool /*fresh*/) { return false; }
    virtual void EndUnder() {}
    // Each area of a partial frame costs a replay of all the frame's calls under a clip of it; a
    // renderer whose calls cost more than its pixels may join the areas into fewer, bigger ones
    // (whole pixels, not overlapping) before BeginPartialFrame. By default they stay as they are.
    virtual void JoinAreas(std::vector<Rect>& /*areas*/) const {}
    virtual void EndFrame() = 0;
    virtual void FillPolygon(std::span<const Vec2> points, Color color) = 0;  // convex or simple
    virtual void StrokePolyline(std::span<const Vec2> points, float width, Color color, bool closed) = 0;
    // A closed outline filled with fill and its line (width pixels, centred on it) drawn over in
    // line: what the two calls draw one after the other. A backend may draw both at once where
    // the shape allows it (a convex outline, both colours opaque).
    virtual void FillOutlined(std::span<const Vec2> points, Color fill, float width, Color line) {
        FillPolygon(points, fill);
        StrokePolyline(points, width, line, true);
    }
    virtual void FillCircle(Vec2 center, float radius, Color color) = 0;
    virtual void FillRect(const Rect& r, Color color) = 0;
    virtual void FillVerticalGradient(const Rect& r, Color top, Color bottom) = 0;
    // A polygon with one colour per point, blended across its inside (gradients on shapes).
    // Backends without per-point colours fill it with the first colour.
    virtual void FillPolygonColors(std::span<const Vec2> points, std::span<const Color> colors) {
        if (!colors.empty()) FillPolygon(points, colors[0]);
    }
    // pos is the anchor point of the text's baseline box: its vertical centre, and its left,
    // centre or right edge according to align.
    virtual void DrawText(const std::string& utf8, Vec2 pos, const TextStyle& style) = 0;
    virtual Vec2 MeasureText(const std::string& utf8, const TextStyle& style) = 0;
    virtual void PushClip(const Rect& r) = 0;
    virtual void PopClip() = 0;

    // A picture that depends on nothing but the box and the tint: paint draws it into box, every
    // colour multiplied by tint. key names the picture (each sprite of the library has its own).
    // A backend may keep what paint drew and show it again while the key and the box's size,
    // turn and place within a pixel stay the same, an opaque tint's colour applied to the whole.
    using Painter = std::function<void(Renderer& renderer, const Affine& box, Color tint)>;
    virtual void DrawPicture(uint64_t /*key*/, const Affine& box, Color tint, const Painter& paint) { paint(*this, box, tint); }
};

}  // namespace engine
