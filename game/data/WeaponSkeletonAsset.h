#pragma once
#include "game/data/WeaponType.h"

namespace engine {
class FigureData;
}

// The figure data the hero (and a weapon pick-up) wears for one weapon kind.
struct WeaponSkeletonAsset {
    WeaponType weaponType = WeaponType::None;
    const engine::FigureData* skeleton = nullptr;
};
