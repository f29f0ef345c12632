#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

// The game's pictures are drawn by code. A sprite is a name with a function that draws it into
// a box: box maps the unit square to screen pixels, (0,0) the picture's top left corner and (1,1)
// its bottom right, whatever its size, rotation or flip on screen; tint multiplies every colour
// (tints, fades). aspect is the picture's own width x height proportion, for native sizes.
struct SpriteInfo {
    using DrawFn = Renderer::Painter;
    std::string name;
    uint64_t id = 0;  // this registration's own: a picture kept by a renderer is known by it
    Vec2 aspect{1, 1};
    DrawFn draw;
};

// One process-wide table of sprites; registering a name again replaces it.
class SpriteLibrary {
public:
    static void Register(const std::string& name, SpriteInfo::DrawFn draw, Vec2 aspect = {1, 1});
    static const SpriteInfo* Find(const std::string& name);
    static bool Has(const std::string& name) { return Find(name) != nullptr; }
    // Draws name into box; false (and nothing drawn) when the name is unknown.
    static bool Draw(const std::string& name, Renderer& renderer, const Affine& box, Color tint = {1, 1, 1, 1});
    // The box of a screen rectangle: (0,0) at its top left, (1,1) at its bottom right.
    static Affine BoxFor(const Rect& screenRect) { return {screenRect.w, 0, 0, screenRect.h, screenRect.x, screenRect.y}; }
    static std::vector<std::string> Names();
    static void Remove(const std::string& name);
};

}  // namespace engine
