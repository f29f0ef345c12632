#include "engine/render/ParticleEffect.h"

#include <cmath>

#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

void ParticleEffect::Play() { age_ = 0; }
void ParticleEffect::Stop() { age_ = -1; }
bool ParticleEffect::IsAlive() const { return age_ >= 0 && age_ < duration + lifetime; }
void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}
void ParticleEffect::Update() {
    if (age_ >= 0) age_ += Time::deltaTime();
}

void ParticleEffect::Draw(RenderContext& ctx) {
    if (!IsAlive()) return;
    Affine m = ctx.view * gameObject()->WorldMatrix();
    float scale = m.ScaleX();
    for (int i = 0; i < count; ++i) {
        // Particles leave evenly over the emission time, on fixed angles: deterministic, no state.
        float born = duration * static_cast<float>(i) / static_cast<float>(count);
        float t = age_ - born;
        if (t < 0 || t > lifetime) continue;
        float ang = static_cast<float>(i) * 2.39996f;  // golden angle spreads them
        if (coneDegrees < 360) {
            float spreadAt = std::fmod(static_cast<float>(i) * 0.618034f, 1.0f) - 0.5f;
            ang = (90 + spreadAt * coneDegrees) * 3.14159265f / 180;
        }
        Vec2 p{std::cos(ang) * speed * t, std::sin(ang) * speed * t - 0.5f * gravity * t * t};
        float k = 1 - t / lifetime;
        Color tint = color.WithAlpha(color.a * k * ctx.alpha);
        if (sprite.empty()) {
            ctx.renderer.FillCircle(m.Apply(p), size * scale * (0.5f + 0.5f * k), tint);
            continue;
        }
        // A sprite shrinks less than a dot as it fades: it should stay readable as what it is.
        float w = size * (0.7f + 0.3f * k);
        Affine box{w, 0, 0, -w, p.x - w / 2, p.y + w / 2};
        SpriteLibrary::Draw(sprite, ctx.renderer, m * box, tint);
    }
}

}  // namespace engine
