#pragma once
#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/screens/TowerIconState.h"

namespace engine {
class Image;
}

// One icon of the HUD's tower row. Sprites are names in the sprite library.
class TowerIcon : public engine::ComponentOf<TowerIcon> {
public:
    engine::Handle<engine::Image> icon;
    std::array<std::string, 3> smallTowerSprites;
    std::array<std::string, 3> bigTowerSprites;
    static constexpr float kUnitSize = 100;

    TowerIconState state = TowerIconState::Waiting;
    bool isBigTower = false;

    // Called on the template: a pooled copy under parent showing state.
    TowerIcon* Spawn(TowerIconState state, bool isBigTower, engine::GameObject* parent) const;
    void Respawn(TowerIconState state, bool isBigTower);
    void UpdateState(TowerIconState state);
    // The sprite name the icon shows for its current state and size.
    const std::string& CurrentSprite() const;

    void RemapReferences(const engine::CloneMap& map) override;
};
