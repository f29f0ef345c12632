#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Object.h"

class GameplayController;

// The scenery behind the battle: a sky over the whole view, clouds, far mountains and hills
// that follow the camera at a fraction of its pan, and the ground the towers stand on. Each
// layer is a sprite repeated along the level as far as the view reaches, however far the camera
// pans, rides the flying boss or zooms out, and laid out anew for every frame it is drawn. It
// is placed by the camera and the level, not by its own object's transform.
class BattleBackdrop : public engine::ComponentOf<BattleBackdrop, engine::Drawable> {
public:
    // The level whose towers stand on the ground; the ground follows its place and scale.
    engine::Handle<GameplayController> level;

    // The towers' feet sink this far (level units) into the turf, so they stand in it rather
    // than on its very edge.
    static constexpr float kFootSink = 0.2f;

    struct Piece {
        const char* sprite;  // none for the sky, which is a gradient
        engine::Rect world;  // x, y: the lower left corner, world units
    };
    enum class Layer { Sky, Cloud, Mountains, Hills, Ground };
    struct Placed {
        Layer layer;
        Piece piece;
    };

    // The colours of one block of levels: the sky's three bands and a tint laid over the
    // scenery's sprites (white keeps their own colours). Blocks of ten levels take the
    // palettes in turn, so that a player moving on sees the land change with the seasons.
    struct Palette {
        engine::Color skyTop, skyMid, skyLow;
        engine::Color scenery;
    };
    static constexpr int kPaletteCount = 5;
    // block: 0 for levels 0-9, 1 for 10-19 ...; a challenge counts as the block of its rank.
    static Palette PaletteFor(int block);
    // The block of the level being played (0 without a level).
    int Block() const;

    // The world height of the turf's top edge.
    float SurfaceY() const;
    // The pieces that cover view (world units), back to front.
    std::vector<Placed> Layout(const engine::Rect& view) const;

    void Draw(engine::RenderContext& ctx) override;
    bool DrawingKey(engine::DrawKey& key) const override;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    mutable float surface_ = 0;
};
