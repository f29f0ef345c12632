#pragma once
#include <cstdint>

// The kind of one occupant of a floor. Codes that are not listed parse without error and are
// kept as occupants; the combat rules give them no effect on the hero.
enum class LevelObjectType : int32_t {
    None = 0,
    NormalMonster = 1,
    MiniBoss = 2,
    BigBoss = 3,
    Trap = 4,
    DivideTrap = 42,
    AddWeapon = 51,
    MultiWeapon = 52,
    Hostage = 61,
    Treasure = 62,
    Key = 7,
};

// True for every listed kind except None.
constexpr bool IsKnownOccupantKind(LevelObjectType t) {
    switch (t) {
        case LevelObjectType::NormalMonster: case LevelObjectType::MiniBoss:
        case LevelObjectType::BigBoss: case LevelObjectType::Trap:
        case LevelObjectType::DivideTrap: case LevelObjectType::AddWeapon:
        case LevelObjectType::MultiWeapon: case LevelObjectType::Hostage:
        case LevelObjectType::Treasure: case LevelObjectType::Key:
            return true;
        default:
            return false;
    }
}

constexpr bool IsMonsterKind(LevelObjectType t) {
    return t == LevelObjectType::NormalMonster || t == LevelObjectType::MiniBoss ||
           t == LevelObjectType::BigBoss;
}

constexpr bool IsWeaponKind(LevelObjectType t) {
    return t == LevelObjectType::AddWeapon || t == LevelObjectType::MultiWeapon;
}
