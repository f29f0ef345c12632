#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

// A developer's page of every drawing with its name, a few dozen per page; a tap turns the page.
// Put it on an object of any scene (BuildArtGalleryScene makes one).
class ArtGallery : public engine::ComponentOf<ArtGallery, engine::OverlayLayer> {
public:
    int page = 0;
    int perPage = 36;
    int columns = 6;

    static int PageCount(int perPage = 36);
    // Where entry i of the page sits on a screen of this size: its cell, and the drawing's box
    // inside it (the drawing's proportions kept).
    struct Cell {
        std::string name;
        engine::Rect cell;
        engine::Rect box;
    };
    std::vector<Cell> Layout(engine::Vec2 screen) const;

    void Update() override;
    void DrawOverlay(engine::Renderer& renderer) override;
};

// Puts the drawings in the sprite library, registers the scene "ArtGallery" (one object with the
// gallery) and loads it.
void BuildArtGalleryScene();
