/*
 * Works out what happens when the hero meets an occupant, from the two numbers and the occupant's
 * kind. Resolve changes no game object; it returns the effect, the new HP and whether the hero
 * dies, for the caller to act on.
 */
#include "game/battle/CombatRules.h"

int32_t CombatRules::Divide(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return Subtract(0, a);  // INT_MIN / -1 wraps like every other overflow
    // 7 by 2 gives 3, and -7 by 2 gives -3.
    return a / b;                        // C++ division truncates toward zero
}

CombatRules::Outcome CombatRules::Resolve(int32_t hp, LevelObjectType kind, int32_t qty) {
    Outcome o;
    o.hp = hp;
    // Death is judged on the new HP, so traps, divisions and even weapons can end the hero.
    auto changed = [&](Effect e, int32_t newHp) {
        o.effect = e;
        o.hp = newHp;
        o.changesHp = true;
        o.heroDies = IsDead(newHp);
    };
    switch (kind) {
        case LevelObjectType::NormalMonster:
        case LevelObjectType::MiniBoss:
        case LevelObjectType::BigBoss:
            if (MonsterBeatsHero(hp, qty)) {
                o.effect = Effect::MonsterKillsHero;
                o.hp = 0;  // the strike back sets it
                o.changesHp = true;
                o.heroDies = true;
            } else {
                // The beaten monster's number joins the hero's: 12 against 5 leaves 17.
                changed(Effect::Absorb, Add(hp, qty));
            }
            break;
        case LevelObjectType::Trap: changed(Effect::Trap, Subtract(hp, qty)); break;
        case LevelObjectType::DivideTrap: changed(Effect::Divide, Divide(hp, qty)); break;
        case LevelObjectType::AddWeapon: changed(Effect::AddWeapon, Add(hp, qty)); break;
        case LevelObjectType::MultiWeapon: changed(Effect::MultiWeapon, Multiply(hp, qty)); break;
        // This and the next two kinds set the effect alone, so the hero's HP passes through
        // unchanged.
        case LevelObjectType::Treasure: o.effect = Effect::OpenChest; break;
        case LevelObjectType::Key: o.effect = Effect::UseKey; break;
        case LevelObjectType::Hostage: o.effect = Effect::Rescue; break;
        default: o.effect = Effect::NoEffect; break;
    }
    return o;
}
