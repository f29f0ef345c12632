#pragma once
#include <cstdint>

#include "game/data/LevelObjectType.h"

// The battle's arithmetic, shared by the floors, the hero and the level solver so that they
// can never disagree. HP and quantities are 32-bit signed; sums, differences, products and
// doubling wrap around (computed in unsigned arithmetic, never undefined); division truncates
// toward zero, a divisor of 0 gives 0 and INT_MIN / -1 wraps to INT_MIN.
class CombatRules {
public:
    enum class Effect {
        MonsterKillsHero,  // a monster whose number is equal to or higher than the HP
        Absorb,            // a weaker monster: its number is added to the HP
        Trap,              // subtracted from the HP
        Divide,            // HP divided by the quantity
        AddWeapon,         // quantity added to the HP
        MultiWeapon,       // HP multiplied by the quantity
        OpenChest,         // treasure: gold, no HP change
        UseKey,            // opens the locked floor, no HP change
        Rescue,            // hostage or girl, no HP change
        NoEffect,          // a kind the game does not know
    };

    struct Outcome {
        Effect effect = Effect::NoEffect;
        int32_t hp = 0;          // the HP once the resolution has played out
        bool changesHp = false;  // the HP counter runs (and so the death test)
        bool heroDies = false;   // the monster wins, or the new HP is 0 or below
    };

    static int32_t Add(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    static int32_t Subtract(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    }
    static int32_t Multiply(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    }
    static int32_t Double(int32_t a) { return Add(a, a); }
    // The "double power" bonus: a bonus never harms, so it stops at the largest HP instead of
    // wrapping, and leaves an HP at or below 0 as it is.
    static int32_t DoubleBonus(int32_t a) {
        if (a <= 0) return a;
        return a > INT32_MAX / 2 ? INT32_MAX : a * 2;
    }
    static int32_t Divide(int32_t a, int32_t b);

    // Ties go to the monster.
    static bool MonsterBeatsHero(int32_t hp, int32_t monster) { return hp <= monster; }
    // The giant boss wins unless the hero's HP is strictly above its number.
    static bool BossBeatsHero(int32_t hp, int32_t boss) { return boss >= hp; }
    // A hero whose HP count ends at 0 or below dies.
    static bool IsDead(int32_t hp) { return hp <= 0; }

    // What one occupant does to a hero with `hp`.
    static Outcome Resolve(int32_t hp, LevelObjectType kind, int32_t qty);
};
