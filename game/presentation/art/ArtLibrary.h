#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/presentation/art/ArtPainter.h"

// The game's drawings: every name of ArtNames with the function that draws it and the
// proportions (width x height) it is drawn for.
struct ArtEntry {
    std::string name;
    engine::Vec2 aspect{1, 1};
    std::function<void(ArtPainter&)> draw;
};

class ArtLibrary {
public:
    static const std::vector<ArtEntry>& All();
    static const ArtEntry* Find(const std::string& name);
    // Draws name into the box (unit square -> screen); false when the name is unknown.
    static bool Draw(const std::string& name, engine::Renderer& renderer, const engine::Affine& box,
                     engine::Color tint = engine::Color(1, 1, 1, 1));
    // A box for rect (screen pixels).
    static engine::Affine BoxFor(const engine::Rect& rect);
};

// Puts every drawing into the engine's sprite library.
void RegisterGameArt();

// The parts of the table, one per file of drawings.
namespace ArtTables {
void AddWorld(std::vector<ArtEntry>& out);
void AddBackdrop(std::vector<ArtEntry>& out);
void AddInterface(std::vector<ArtEntry>& out);
void AddItems(std::vector<ArtEntry>& out);
}  // namespace ArtTables
