#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Figure;

// Breaks a figure into loose parts: every bone except "root" becomes a rigid piece that is
// thrown off, spins a little and falls under world gravity, carrying what its slots draw.
// Needs no physics engine. Remove() gives the bones back to the animation.
class FigureRagdoll : public ComponentOf<FigureRagdoll> {
public:
    struct Part {
        int bone = 0;
        Vec2 position;         // world
        float rotation = 0;    // world, degrees
        Vec2 velocity;         // world units per second
        float angularVelocity = 0;  // degrees per second
        Affine shape;          // the bone's scale and skew at the break
    };

    Handle<Figure> figure;  // the figure on this object when empty
    float gravity = 30;     // world units per second squared, straight down
    float burst = 3;        // initial speed away from the figure's centre
    float lift = 5;         // initial upward speed
    float spin = 220;       // largest initial spin, degrees per second
    float damping = 0.15f;  // share of speed lost per second

    // Starts the break; a second call while broken does nothing. False without a figure.
    bool Apply();
    void Remove();
    bool applied() const { return applied_; }
    const std::vector<Part>& parts() const { return parts_; }
    // Advances the pieces; called every frame by Update with the game's frame time.
    void Step(float dt);

    void Update() override;
    void RemapReferences(const CloneMap& map) override { map.Remap(figure); }

private:
    Figure* Target();
    void WriteBones(Figure& f);
    bool applied_ = false;
    std::vector<Part> parts_;
};

}  // namespace engine
