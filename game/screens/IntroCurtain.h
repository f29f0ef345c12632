#pragma once
#include "engine/scene/Object.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The introduction's full-screen curtain: a dark image with one line over it ("Too strong...
// for now!") that tells why the first level begins when the introduction is lost. Whatever
// fades the image (the level controller's intro fades) fades the line with it: the line takes
// the image's alpha every frame, so neither outlives the other on screen.
class IntroCurtain : public engine::ComponentOf<IntroCurtain> {
public:
    engine::Handle<engine::Image> image;
    engine::Handle<engine::Text> line;

    // The curtain over everything else of the canvas: inactive and clear until a fade shows it.
    static IntroCurtain* Build(engine::GameObject* canvas);

    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void Follow();
};
