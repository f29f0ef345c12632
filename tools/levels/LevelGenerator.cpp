#include "tools/levels/LevelGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>

#include "game/data/LevelDocument.h"
#include "tools/levels/LevelChecker.h"
#include "tools/levels/LevelModel.h"
#include "tools/levels/LevelSolver.h"

namespace levels {

namespace {

constexpr int kMainLevels = 64;
constexpr int kChallengeLevels = 8;  // one per enemy figure: challenge k's boss wears figure k
constexpr size_t kStateBudget = 8'000;

int Rand(std::mt19937& rng, int lo, int hi) {  // inclusive
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}
double Real(std::mt19937& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}
bool Chance(std::mt19937& rng, double p) { return Real(rng, 0.0, 1.0) < p; }

// Numbers a player reads at a glance: two significant digits once they grow.
int64_t Tidy(int64_t v) {
    if (v < 100) return v;
    int64_t unit = 1;
    while (v / unit >= 100) unit *= 10;
    return (v / unit) * unit;
}

std::string Entry(LevelObjectType t, int64_t q) {
    return fmt::format("{}_{}", static_cast<int32_t>(t), q);
}

LevelObjectType MonsterKind(int64_t q, int64_t base) {
    if (q >= base * 40) return LevelObjectType::BigBoss;
    if (q >= base * 8) return LevelObjectType::MiniBoss;
    return LevelObjectType::NormalMonster;
}

struct Planner {
    const LevelGenerator::Params& p;
    std::mt19937& rng;
    int64_t hp;

    // One occupant met at this point of the plan; updates the planned HP.
    std::string Next(bool allowEffects) {
        const double r = Real(rng, 0.0, 1.0);
        const bool big = hp > 2'000'000;
        if (allowEffects && p.multipliers && r < 0.20 && !big) {
            const int k = hp < 40 && Chance(rng, 0.3) ? 3 : 2;
            hp *= k;
            return Entry(LevelObjectType::MultiWeapon, k);
        }
        if (allowEffects && p.traps && r < 0.34 && hp > 12) {
            const int64_t q = std::max<int64_t>(1, Tidy(static_cast<int64_t>(hp * Real(rng, 0.25, 0.6))));
            hp -= q;
            return Entry(LevelObjectType::Trap, q);
        }
        if (allowEffects && p.dividers && r < 0.42 && hp > 30) {
            const int k = Chance(rng, 0.7) ? 2 : 3;
            hp /= k;
            return Entry(LevelObjectType::DivideTrap, k);
        }
        if (allowEffects && r < 0.52) {
            const int64_t q = std::max<int64_t>(1, Tidy(static_cast<int64_t>(hp * Real(rng, 0.3, 1.0))));
            hp += q;
            return Entry(LevelObjectType::AddWeapon, q);
        }
        // A monster: most just under the hero, some small ones to collect on the way.
        const double f = Chance(rng, 0.55) ? Real(rng, 0.7, 0.97) : Real(rng, 0.15, 0.5);
        int64_t q = Tidy(static_cast<int64_t>(static_cast<double>(hp) * f));
        q = std::clamp<int64_t>(q, 1, hp - 1);
        if (hp <= 1) q = 0;
        hp += q;
        return Entry(MonsterKind(q, p.baseHp), q);
    }
};

LevelData ProposeNormal(const LevelGenerator::Params& p, std::mt19937& rng) {
    LevelData l;
    l.level = p.number;
    l.target = p.target;
    l.reward = p.reward;
    auto& d = l.details;
    d.base = p.baseHp + Rand(rng, 0, std::max(1, p.baseHp / 3));
    d.baseitem = "0_0,0_0";
    d.lock = "0_0";
    d.hiddenitem.item = "0_0";
    d.hiddenitem.monsterRequire = 0;
    Planner plan{p, rng, d.base};

    const int towers = Rand(rng, p.towersMin, p.towersMax);
    const int lockTower = p.lock ? Rand(rng, 0, towers - 1) : -1;
    int removable = 0;
    std::vector<std::vector<std::string>> out;
    for (int t = 0; t < towers; ++t) {
        int floors = Rand(rng, p.floorsMin, p.floorsMax);
        if (t == lockTower) floors = std::max(floors, 2);
        removable += floors - 1;
        std::vector<std::vector<std::string>> occ(static_cast<size_t>(floors));
        std::vector<int> order(static_cast<size_t>(floors));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), rng);
        int keyAt = -1, lockAt = -1;
        if (t == lockTower) {
            const int j = Rand(rng, 1, floors - 1);
            const int i = Rand(rng, 0, j - 1);
            lockAt = order[static_cast<size_t>(j)];
            keyAt = order[static_cast<size_t>(i)];
            d.lock = fmt::format("{}_{}", t + 1, lockAt + 1);
        }
        const bool lastTower = t == towers - 1;
        for (size_t k = 0; k < order.size(); ++k) {
            const int f = order[k];
            auto& list = occ[static_cast<size_t>(f)];
            const bool finalFloor = lastTower && k + 1 == order.size();
            int n = Rand(rng, 1, p.perFloorMax);
            if (f == keyAt) {
                list.push_back(Entry(LevelObjectType::Key, 0));
                n = std::min(n, 2);
            }
            const bool treasureHere = finalFloor && p.target == LevelTarget::FindTreasure;
            if (treasureHere) n = std::min(n, 2);
            for (int j = 0; j < n; ++j) {
                // The first occupant of the very first floor is always a monster to absorb.
                list.push_back(plan.Next(!(t == 0 && k == 0 && j == 0)));
            }
            if (p.target == LevelTarget::RescueGirl && list.size() < 3 && Chance(rng, 0.35))
                list.push_back(Entry(LevelObjectType::Hostage, 50 * Rand(rng, 1, 4)));
            if (treasureHere) list.push_back(Entry(LevelObjectType::Treasure, 100 * Rand(rng, 2, 6)));
        }
        if (p.target == LevelTarget::RescueGirl && t == towers - 1) {
            // At least one lady to rescue, on the tower the level ends on.
            auto& top = occ.back();
            if (top.size() < 3) top.push_back(Entry(LevelObjectType::Hostage, 200));
        }
        std::vector<std::string> strings;
        for (auto& list : occ) {
            std::string s;
            for (size_t j = 0; j < 3; ++j) s += (j ? "," : "") + (j < list.size() ? list[j] : std::string("0_0"));
            strings.push_back(std::move(s));
        }
        out.push_back(std::move(strings));
    }
    if (p.target == LevelTarget::DefeatGiantBoss) {
        const int64_t boss = std::max<int64_t>(1, std::min<int64_t>(plan.hp - 1,
            Tidy(static_cast<int64_t>(static_cast<double>(plan.hp) * Real(rng, 0.6, 0.92)))));
        out.push_back({Entry(LevelObjectType::BigBoss, boss) + ",0_0,0_0"});
    }
    if (p.hidden && removable > 0) {
        d.hiddenitem.monsterRequire = Rand(rng, 1, removable);
        d.hiddenitem.item = Chance(rng, 0.5) ? Entry(LevelObjectType::MultiWeapon, 2)
                                             : Entry(LevelObjectType::AddWeapon, Tidy(d.base * Rand(rng, 2, 6)));
    }
    if (p.offer) {
        d.baseitem = Entry(LevelObjectType::AddWeapon, Tidy(d.base * Rand(rng, 1, 3))) + "," +
                     Entry(LevelObjectType::MultiWeapon, 2);
    }
    d.tower = std::move(out);
    return l;
}

LevelData ProposeRun(const LevelGenerator::Params& p, std::mt19937& rng) {
    LevelData l;
    l.level = p.number;
    l.target = p.target;
    l.reward = p.reward;
    auto& d = l.details;
    d.base = 1;  // replaced by unlimited HP in a run
    d.baseitem = "0_0,0_0";
    d.lock = "0_0";
    const auto kind = p.target == LevelTarget::RewardTreasure ? LevelObjectType::Treasure
                                                              : LevelObjectType::Hostage;
    const int towers = Rand(rng, p.towersMin, p.towersMax);
    int removable = 0;
    for (int t = 0; t < towers; ++t) {
        const int floors = Rand(rng, p.floorsMin, p.floorsMax);
        removable += floors - 1;
        std::vector<std::string> strings;
        for (int f = 0; f < floors; ++f) {
            const int n = Rand(rng, 1, 3);
            std::string s;
            for (int j = 0; j < 3; ++j)
                s += (j ? "," : "") + (j < n ? Entry(kind, 10 * Rand(rng, 2, 10)) : std::string("0_0"));
            strings.push_back(std::move(s));
        }
        d.tower.push_back(std::move(strings));
    }
    if (removable > 0) {
        d.hiddenitem.monsterRequire = Rand(rng, 1, removable);
        d.hiddenitem.item = Entry(kind, 250);
    } else {
        d.hiddenitem.item = "0_0";
    }
    return l;
}

}  // namespace

LevelGenerator::Params LevelGenerator::ParamsFor(int n, bool challenge) {
    Params p;
    p.number = n;
    if (challenge) {
        // One per enemy figure, each a boss level; harder than anything in the main list.
        p.target = LevelTarget::DefeatGiantBoss;
        p.towersMin = std::min(3 + n / 2, 5);
        p.towersMax = std::min(4 + n / 2, 6);
        p.floorsMin = 3;
        p.floorsMax = 5;
        p.perFloorMax = 3;
        p.baseHp = 10 + 5 * n;
        p.multipliers = p.traps = p.dividers = true;
        p.lock = n % 2 == 1;
        p.hidden = n % 2 == 0;
        p.wantGreedyLoses = true;
        static const int32_t rewards[kChallengeLevels] = {500, 750, 1000, 1500, 2000, 2500, 3000, 4000};
        p.reward = rewards[std::clamp(n, 0, kChallengeLevels - 1)];
        return p;
    }
    auto in = [n](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), n) != l.end(); };
    if (n % 5 == 0) p.target = LevelTarget::DefeatGiantBoss;
    else if (in({8, 17, 27, 36, 46, 57})) p.target = LevelTarget::FindTreasure;
    else if (in({13, 33, 53})) p.target = LevelTarget::RewardTreasure;
    else if (in({22, 43, 63})) p.target = LevelTarget::SeduceGirl;
    else if (in({19, 29, 39, 49, 59})) p.target = LevelTarget::RescueGirl;
    else p.target = LevelTarget::KillAllEnemies;

    p.towersMin = n <= 3 ? 1 : n <= 8 ? 2 : n <= 20 ? 2 : n <= 40 ? 3 : 3;
    p.towersMax = n <= 3 ? 1 : n <= 8 ? 2 : n <= 20 ? 3 : n <= 40 ? 4 : 5;
    p.floorsMin = n <= 6 ? 2 : n <= 35 ? 2 : 3;
    p.floorsMax = n <= 2 ? 2 : n <= 6 ? 3 : n <= 35 ? 4 : 5;
    p.perFloorMax = n <= 4 ? 1 : n <= 12 ? 2 : 3;
    p.baseHp = 3 + n / 2;
    p.multipliers = n >= 2;
    p.traps = n >= 6;
    p.dividers = n >= 12;
    p.lock = n >= 14 && n % 4 == 2;
    p.hidden = n >= 16 && n % 3 == 1;
    p.offer = n >= 7 && n % 6 == 1;
    // From level 10 on, about two levels in five punish the player who grabs the biggest number.
    p.wantGreedyLoses = n >= 10 && (n * 7) % 5 < 2;
    if (p.target == LevelTarget::RewardTreasure || p.target == LevelTarget::SeduceGirl) {
        p.towersMin = std::max(2, p.towersMin);
        p.floorsMin = 2;
        p.floorsMax = 4;
    }
    return p;
}

LevelData LevelGenerator::Propose(const Params& p, std::mt19937& rng) {
    if (p.target == LevelTarget::RewardTreasure || p.target == LevelTarget::SeduceGirl)
        return ProposeRun(p, rng);
    return ProposeNormal(p, rng);
}

namespace {
// The first levels teach one idea each and are written by hand.
std::optional<LevelData> Teaching(int number) {
    LevelData l;
    l.level = number;
    l.target = LevelTarget::KillAllEnemies;
    auto& d = l.details;
    d.baseitem = "0_0,0_0";
    d.lock = "0_0";
    d.hiddenitem.item = "0_0";
    switch (number) {
        case 1:  // absorb the weaker monster first
            d.base = 3;
            d.tower = {{"1_2,0_0,0_0", "1_4,0_0,0_0"}};
            return l;
        case 2:  // the multiplier above the monster comes first
            d.base = 3;
            d.tower = {{"1_5,0_0,0_0", "52_2,0_0,0_0"}};
            return l;
        case 3:  // a weapon that adds, then two towers
            d.base = 4;
            d.tower = {{"1_3,0_0,0_0", "1_9,0_0,0_0", "51_5,0_0,0_0"}, {"1_11,0_0,0_0", "1_19,0_0,0_0"}};
            return l;
        default:
            return std::nullopt;
    }
}

// Puts the giant boss just under what the best route can reach, so a weaker order loses.
void TightenBoss(LevelData& l, int32_t bestHp, std::mt19937& rng) {
    auto& last = l.details.tower.back();
    const int64_t boss = std::clamp<int64_t>(
        Tidy(static_cast<int64_t>(static_cast<double>(bestHp) * Real(rng, 0.72, 0.95))), 1, bestHp - 1);
    last = {Entry(LevelObjectType::BigBoss, boss) + ",0_0,0_0"};
}
}  // namespace

LevelData LevelGenerator::Make(const Params& p, uint32_t seed, int* tries) {
    if (!p.reward) {
        if (auto t = Teaching(p.number)) return *t;
    }
    std::mt19937 rng(seed * 7919u + static_cast<uint32_t>(p.number) * 104729u + 17u);
    const bool run = p.target == LevelTarget::RewardTreasure || p.target == LevelTarget::SeduceGirl;
    LevelData fallback;
    bool haveFallback = false;
    constexpr int kTries = 400;
    for (int i = 1; i <= kTries; ++i) {
        LevelData l = Propose(p, rng);
        if (tries) *tries = i;
        if (!LevelChecker::StructuralFaults(l, p.reward > 0).empty()) continue;
        if (p.target == LevelTarget::DefeatGiantBoss) {
            const LevelModel first = LevelModel::Build(l);
            const auto pre = LevelSolver(first, 60'000).Solve();
            if (!pre.complete || !pre.winnable || pre.bestHp < 2) continue;
            TightenBoss(l, pre.bestHp, rng);
            // The checker has parsed the towers already: rebuild the record so the new boss
            // entry is parsed afresh.
            LevelDetailData fresh;
            fresh.base = l.details.base;
            fresh.baseitem = l.details.baseitem;
            fresh.lock = l.details.lock;
            fresh.hiddenitem = l.details.hiddenitem;
            fresh.tower = l.details.tower;
            l.details = std::move(fresh);
        }
        const LevelModel m = LevelModel::Build(l);
        LevelSolver solver(m, 60'000);
        const auto r = solver.Solve();
        // The whole default document must check in well under 100 ms.
        if (!r.complete || !r.winnable || r.states > kStateBudget) continue;
        // A level that some order of drops leaves unfinished is never kept.
        if (r.canStick) continue;
        if (!run && p.number >= 2 && !r.canLose) continue;
        if (!run && r.bestHp > 50'000'000) continue;
        const bool greedyLoses = !solver.PlayGreedy().wins;
        if (run || greedyLoses == p.wantGreedyLoses) return l;
        if (!haveFallback) {
            fallback = l;
            haveFallback = true;
        }
    }
    return fallback;  // verified, only the greedy wish is unmet (or empty if nothing passed)
}

std::string LevelGenerator::Document(bool challenge, uint32_t seed) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::array();
    const int count = challenge ? kChallengeLevels : kMainLevels;
    for (int i = 0; i < count; ++i) {
        const int number = challenge ? i : i + 1;
        doc.push_back(LevelDocument::ToJson(Make(ParamsFor(number, challenge), seed), challenge));
    }
    // One record per line: readable diffs when a level is tuned by hand.
    std::string out = "[\n";
    for (size_t i = 0; i < doc.size(); ++i) out += "  " + doc[i].dump() + (i + 1 < doc.size() ? ",\n" : "\n");
    return out + "]";
}

}  // namespace levels
