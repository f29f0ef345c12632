#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Figure;
class FigureData;
class GameObject;
class TextMesh;
}  // namespace engine
class BattleLabel;

// The few presentation calls the battle makes everywhere (labels, figure animation, sounds,
// buzzes, the hit flash), in one place so the battle code reads as its rules.
class BattleFx {
public:
    static void SetText(BattleLabel* label, const std::string& text);
    static std::string GetText(const BattleLabel* label);
    // How much faster than drawn the fight's one-shot animations play.
    static constexpr float kActionSpeed = 2.2f;
    // One drop may resolve two occupants, the second (the last occupant of a tower) right after
    // the first without a drop: the player waits for both, so the first plays at kChainSpeed and
    // the follow-up at kFollowUpSpeed.
    static constexpr float kChainSpeed = 3.3f;
    static constexpr float kFollowUpSpeed = 4.4f;
    // Tools::SetAnim, tolerant of a missing figure; one-shots at the pace of the hero or occupant
    // the figure belongs to (kActionSpeed, brisker in a drop that resolves two), loops as drawn.
    static void Anim(engine::Figure* figure, const std::string& anim, bool loop, bool resetBone = false,
                     bool clearTrack = false);
    // Number of blows (events) of an animation of the figure's data; 0 without one.
    static int EventCount(const engine::Figure* figure, const std::string& anim);
    static void PlaySound(const std::string& name);
    static void Vibrate(int milliseconds);
    static void ShakeCamera();
    // The hit flash from the pool under parent, 1.3 units up, at the given scale.
    static engine::GameObject* SpawnHit(engine::GameObject* parent, float scale);
    static void Despawn(engine::GameObject* obj);
    // One of the pool's effects (a Corvane::Tools::EffectFolder) at a point of `at` (in its own
    // units), under the level so that it takes the level's scale; it retires by itself.
    static engine::GameObject* SpawnEffect(const char* folder, const engine::GameObject* at, engine::Vec2 local = {});
};
