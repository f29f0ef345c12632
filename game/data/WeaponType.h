#pragma once
#include <cstdint>

enum class WeaponType : int32_t {
    None = 0,
    Gun = 1,
    Axe = 2,
};

// Number of names in WeaponType; weapon pick-ups draw a kind from 1 up to this.
inline constexpr int32_t kWeaponTypeCount = 3;
