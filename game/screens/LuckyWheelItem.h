#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/data/LuckyWheelReward.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// One slot of the lucky wheel: the reward's icon and amount.
class LuckyWheelItem : public engine::ComponentOf<LuckyWheelItem> {
public:
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> txtQty;
    LuckyWheelReward reward;

    // Where the coins of a won slot start.
    engine::GameObject* IconGold() const;

    // The shop icon name of an item id as the wheel shows it: "axe_{index}" for an axe,
    // "gun_{index}" for anything else.
    static std::string WeaponIconName(const std::string& itemId);

    void Init(const LuckyWheelReward& slotReward);

    void RemapReferences(const engine::CloneMap& map) override;
};
