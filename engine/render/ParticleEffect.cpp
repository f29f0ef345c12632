#include "engine/render/ParticleEffect.h"

#include <cmath>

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
        Vec2 p{std::cos(ang) * speed * t, std::sin(ang) * speed * t};
        float k = 1 - t / lifetime;
        ctx.renderer.FillCircle(m.Apply(p), size * scale * (0.5f + 0.5f * k), color.WithAlpha(color.a * k * ctx.alpha));
    }
}

}  // namespace engine
