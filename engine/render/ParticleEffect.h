#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

namespace engine {

// A short burst of particles (sparks, dust, coins' glitter). It plays when enabled and is alive
// until its duration plus the particles' lifetime has passed; drawing is a handful of fading dots.
class ParticleEffect : public ComponentOf<ParticleEffect, Drawable> {
public:
    float duration = 0.5f;      // emission time, seconds
    float lifetime = 0.4f;      // each particle's life
    int count = 12;
    float speed = 3;            // world units per second
    float size = 0.15f;
    Color color{1, 0.85f, 0.3f, 1};
    bool playOnEnable = true;
    // A SpriteLibrary drawing for each particle (tinted by color, `size` wide); empty: dots.
    std::string sprite;
    float gravity = 0;          // world units per second squared, downwards; below 0 rises
    float coneDegrees = 360;    // the spread of the directions around straight up

    void Play();
    void Stop();
    bool IsAlive() const;
    void OnEnable() override;
    void Update() override;
    void Draw(RenderContext& ctx) override;

private:
    float age_ = -1;  // < 0: not playing
};

}  // namespace engine
